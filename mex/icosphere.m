% ICOSPHERE  Triangle mesh of a sphere: a subdivided icosahedron.
%
%   [V, F] = icosphere(levels, radius)
%   [V, F] = icosphere(levels)
%
%   Starts from the regular icosahedron and splits each triangle into four,
%   levels times, pushing the new vertices out onto the sphere: a closed
%   surface of 20 * 4^levels nearly equal triangles, a ready surface for
%   bem_matrices and bem_head (e.g. three of them for scalp, skull and
%   brain).
%
%   Inputs:
%     levels   number of subdivisions, a whole number 0 .. 9 (0: the
%              icosahedron, 20 triangles; 3: 1,280; 4: 5,120).
%     radius   the sphere's radius, a positive scalar in any length unit
%              (default 1). The sphere is centred at the origin: add a 1 x 3
%              centre to V to move it.
%
%   Outputs:
%     V   nV x 3 vertex positions, one vertex per row, nV = 10 * 4^levels + 2,
%         every one at distance radius from the origin.
%     F   nF x 3 triangles, one per row, 1-based row numbers of V,
%         counterclockwise seen from outside: the normal
%         cross(V(F(:,2),:) - V(F(:,1),:), V(F(:,3),:) - V(F(:,1),:))
%         points outward.
%
%   @error usage@ no input, or more than two
%   @error badInput@ levels not a whole number in 0 .. 9, radius not a
%   @+@ positive finite scalar
%
%   Example: three nested spheres of 1,280 triangles each, outermost first.
%     [V1, F1] = icosphere(3, 0.09);
%     [V2, F2] = icosphere(3, 0.081);
%     [V3, F3] = icosphere(3, 0.072);
%     area = sum(sqrt(sum(cross(V1(F1(:,2),:) - V1(F1(:,1),:), ...
%                               V1(F1(:,3),:) - V1(F1(:,1),:)) .^ 2, 2))) / 2;
%     % area is within 0.5 % of 4 * pi * 0.09^2
%
%   See also BEM_MATRICES, BEM_HEAD.
function [V, F] = icosphere(varargin)
  if nargin < 1 || nargin > 2
    error('eegscan:icosphere:usage', 'icosphere: usage: [V, F] = icosphere(levels, radius)');
  end
  levels = varargin{1};
  radius = 1;
  if nargin > 1
    radius = varargin{2};
  end
  if ~isnumeric(levels) || ~isreal(levels) || ~isscalar(levels) || levels ~= round(levels) || ...
     levels < 0 || levels > 9
    error('eegscan:icosphere:badInput', 'icosphere: levels must be a whole number from 0 to 9');
  end
  if ~isnumeric(radius) || ~isreal(radius) || ~isscalar(radius) || ~(radius > 0) || ~isfinite(radius)
    error('eegscan:icosphere:badInput', 'icosphere: radius must be a positive finite scalar');
  end
  g = (1 + sqrt(5)) / 2;
  V = [-1 g 0; 1 g 0; -1 -g 0; 1 -g 0; 0 -1 g; 0 1 g; 0 -1 -g; 0 1 -g; ...
       g 0 -1; g 0 1; -g 0 -1; -g 0 1];
  F = [1 12 6; 1 6 2; 1 2 8; 1 8 11; 1 11 12; 2 6 10; 6 12 5; 12 11 3; 11 8 7; 8 2 9; ...
       4 10 5; 4 5 3; 4 3 7; 4 7 9; 4 9 10; 5 10 6; 3 5 12; 7 3 11; 9 7 8; 10 9 2];
  V = V ./ repmat(sqrt(sum(V .^ 2, 2)), 1, 3);
  for level = 1:double(levels)
    m = size(F, 1);
    % Each edge once: its new vertex is shared by the two triangles beside it.
    [edges, ~, which] = unique(sort([F(:, [1 2]); F(:, [2 3]); F(:, [3 1])], 2), 'rows');
    middle = V(edges(:, 1), :) + V(edges(:, 2), :);
    midpoint = size(V, 1) + which;
    V = [V; middle ./ repmat(sqrt(sum(middle .^ 2, 2)), 1, 3)]; %#ok<AGROW>
    ab = midpoint(1:m); bc = midpoint(m + 1:2 * m); ca = midpoint(2 * m + 1:3 * m);
    F = [F(:, 1) ab ca; F(:, 2) bc ab; F(:, 3) ca bc; ab bc ca];
  end
  V = double(radius) * V;
end
