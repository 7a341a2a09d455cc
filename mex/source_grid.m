% SOURCE_GRID  Points of a cubic lattice inside a head's innermost compartment.
%
%   grid = source_grid(head, spacing)
%   grid = source_grid(head, spacing, 'Margin', margin)
%   [grid, info] = source_grid(...)
%
%   The points of a cubic lattice with the given spacing that lie strictly
%   inside the innermost compartment, at least margin from its boundary:
%   for a sphere head, inside 0.8 * head.radius about head.centre; for a BEM
%   head, inside surface 3 (head.vertices{3}, head.faces{3}). The lattice
%   has the centre (sphere) or the centroid of surface 3 (BEM: the
%   area-weighted mean of its triangles' centroids) as one of its points.
%
%   head     a struct made by sphere_head or bem_head
%   spacing  lattice spacing, > 0, in the head's length unit (head.unit:
%            e.g. 0.005 for a head in 'm', 5 for one in 'mm')
%   Options (names in any case):
%     'Margin'  least distance of a point from the boundary, >= 0 (default
%               spacing / 2)
%
%   grid  nPoints x 3, one point per row, in the head's frame and unit;
%         ordered with x fastest, then y, then z. 0 x 3 when no lattice point
%         qualifies.
%   info  struct: spacing and margin as used, and unit, the head's length
%         unit ('m', 'cm', 'mm', or '' when the head does not say) in which
%         grid, spacing and margin are.
%
%   @error inputCount@ fewer than two inputs
%   @error outputCount@ more than two outputs
%   @error badInput@ head not a sphere_head/bem_head struct (missing
%   @+@ field, wrong class or value, a unit other than 'm', 'cm',
%   @+@ 'mm' or ''), spacing not a positive
%   @+@ finite scalar, margin negative or not finite
%   @error badShape@ a field of head with the wrong shape
%   @error badOption@ an unknown option name or an option without a value
%   @error tooLarge@ a spacing so small that the grid would exceed 2e9
%   @+@ points, or a grid whose peak (its coordinates, the host's copy of
%   @+@ them and work arrays) would not fit in the memory the process may
%   @+@ use; refused before the lattice is visited, with the need
%   @error interrupted@
%   @error outOfMemory@
%
%   Example:
%     head = sphere_head([90 0 0; 0 90 0; -90 0 0; 0 -90 0; 0 0 90], 'Unit', 'mm');
%     [grid, info] = source_grid(head, 10);    % points 10 mm apart; info.unit 'mm'
%     max(sqrt(sum((grid - head.centre).^2, 2)))  % at most 0.8*90 - 5
%
%   See also SPHERE_HEAD, LEAD_FIELD.
