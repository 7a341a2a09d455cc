% largest_difference(a, b): for two outputs of the same shape (numbers, or
% cells and structs of them), the largest |a - b| of any numeric part over
% the largest |a| of that part; Inf when shapes or classes differ, or where
% one holds NaN or Inf and the other does not (compare_builds.sh).
function d = largest_difference(a, b)
  d = 0;
  if ~strcmp(class(a), class(b)) || ~isequal(size(a), size(b))
    d = Inf;
  elseif iscell(a)
    for k = 1:numel(a), d = max(d, largest_difference(a{k}, b{k})); end
  elseif isstruct(a)
    names = fieldnames(a);
    if ~isequal(names, fieldnames(b)), d = Inf; return; end
    for k = 1:numel(a)
      for n = 1:numel(names), d = max(d, largest_difference(a(k).(names{n}), b(k).(names{n}))); end
    end
  elseif isnumeric(a) || islogical(a)
    a = double(a(:)); b = double(b(:));
    finite = isfinite(a);
    if ~isequal(finite, isfinite(b)) || ~isequaln(a(~finite), b(~finite)), d = Inf; return; end
    scale = max([abs(a(finite)); 0]);
    if scale > 0, d = max(abs(a(finite) - b(finite))) / scale; end
  elseif ~isequal(a, b)
    d = Inf;
  end
end
