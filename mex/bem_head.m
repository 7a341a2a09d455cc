% BEM_HEAD placeholder
