% F  A function.
%   Errors (identifier eegscan:f:<kind>):
%     badInput  an argument of the wrong class, size or value: x more
%   See also G.
