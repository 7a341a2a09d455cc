function [R, d] = random_motion(degrees)
  % A rotation R by `degrees` about a random axis and a shift d of 20 mm in a
  % random direction (randn's state).
  axis = randn(1, 3); axis = axis / norm(axis);
  K = [0 -axis(3) axis(2); axis(3) 0 -axis(1); -axis(2) axis(1) 0];
  a = degrees * pi / 180;
  R = eye(3) + sin(a) * K + (1 - cos(a)) * K * K;
  d = randn(1, 3); d = 20 * d / norm(d);
end
