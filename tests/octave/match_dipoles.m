function order = match_dipoles(found, truth)
  % order = match_dipoles(found, truth): the permutation of found's rows
  % (n x 3 each) that pairs them with truth's rows at the least total
  % distance: found(order(j), :) goes with truth(j, :).
  candidates = perms(1:rows(truth));
  best = inf;
  for k = 1:rows(candidates)
    total = sum(sqrt(sum((found(candidates(k, :), :) - truth) .^ 2, 2)));
    if total < best
      best = total;
      order = candidates(k, :);
    end
  end
end
