function e = registration_error(transform, truth, R, d)
  % The rms distance (mm) between the true electrodes and those moved by R,
  % d and brought back by a fit's 4 x 4 transform.
  back = [truth * R' + d, ones(rows(truth), 1)] * transform(1:3, :)';
  e = sqrt(mean(sum((back - truth) .^ 2, 2)));
end
