% OFFSET_SURFACE  A closed surface moved along its normals, kept free of self-intersection.
%
%   [V, F] = offset_surface(V, F, distance)
%
%   Moves every vertex of a closed surface by distance along its
%   area-weighted vertex normal (the normals of the triangles around it,
%   summed and scaled to unit length): outward for a positive distance,
%   inward for a negative one. The triangles stay as they are. Use it to
%   make a surface that is missing from a BEM head: an outer skull from the
%   scalp (a negative distance, e.g. -6 mm) or from the inner skull (a
%   positive one).
%
%   Where the plain offset is not a valid surface (it passes through
%   itself, folds a triangle over, or crosses the given surface), as where
%   an inward distance is larger than a bump's radius of curvature, the
%   offset is made again in steps of at most a quarter of the mean edge:
%   each step moves along the current normals, relaxes the vertices along
%   the surface and smooths folded triangles with their neighbours. There
%   the surface moves less far than the distance and comes out smoother
%   than the exact offset. The result is checked as bem_head checks its
%   surfaces (closed, outward, no zero-area triangle, no self-intersection)
%   and must lie strictly inside the given surface (negative distance) or
%   strictly outside it (positive); otherwise the call fails and says where.
%
%   Inputs (real, full double arrays):
%     V         nV x 3 vertex positions, one per row, in any length unit.
%     F         nF x 3 triangles, one per row: whole 1-based row numbers of
%               V, counterclockwise seen from outside. The surface must be
%               closed, oriented outward and free of zero-area triangles
%               and self-intersection (the checks of bem_head).
%     distance  how far to move it, in the unit of V: a finite scalar,
%               negative inward; 0 returns the surface unchanged.
%
%   Outputs:
%     V   nV x 3 moved vertex positions, in the unit of the input.
%     F   nF x 3, the triangles as given.
%   On a sphere of radius r (icosphere(3, r)) every vertex of the result is
%   at r + distance to within 1e-4 of the distance.
%
%   @error inputCount@ not three inputs
%   @error outputCount@ more than two outputs
%   @error badInput@ V or F not an n x 3 real double matrix, a NaN or Inf
%   @+@ coordinate, distance not a finite real scalar
%   @error badShape@ V or F given as 3 x n
%   @error badIndex@ an F value that is not a whole number in 1 .. nV
%   @error degenerateTriangle@ in the given surface, or in the result (the
%   @+@ message says which)
%   @error notClosed@
%   @error badOrientation@
%   @error selfIntersecting@ the given surface passes through itself, or no
%   @+@ offset free of self-intersection was found: the message names two
%   @+@ triangles of the result and where they cross
%   @error inwardSurface@ the given surface faces inward (use F(:, [1 3 2])),
%   @+@ or an inward distance larger than the surface is thick turned it
%   @+@ inside out
%   @error degenerateSurface@
%   @error notNested@ the result crosses or touches the given surface
%   @error interrupted@
%
%   Example: an outer skull 5 mm inside a scalp sphere of radius 90 mm.
%     [V, F] = icosphere(3, 0.09);
%     [W, G] = offset_surface(V, F, -0.005);
%     radius = sqrt(sum(W .^ 2, 2));   % all within 1e-6 of 0.085
%
%   See also ICOSPHERE, SIMPLIFY_SURFACE, CHECK_SURFACES, BEM_HEAD.
