function value = prctile90(x)
  % The 90th percentile of x: the value at rank ceil(0.9 n).
  x = sort(x(:));
  value = x(ceil(0.9 * numel(x)));
end
