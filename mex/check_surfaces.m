% CHECK_SURFACES  Reports what keeps a set of surfaces from making a BEM head, and where.
%
%   report = check_surfaces(V1, F1, V2, F2, ...)
%
%   Checks surfaces given as bem_head takes them (pairs Vk, Fk, outermost
%   first, any number of surfaces) and reports, without raising, every
%   problem bem_head would raise on: for each surface whether it is closed,
%   oriented outward, free of self-intersection and of zero-area triangles,
%   and for each surface and the next one inward whether the second lies
%   strictly inside the first, with their distance. The verdicts are
%   bem_head's own checks (a surface is ok exactly when bem_head would accept
%   it, a pair nested exactly when bem_head would accept the two); the lists
%   of where come from the same tests, every case rather than the first.
%
%   Inputs (real, full double arrays):
%     Vk   nk x 3 vertex positions of surface k, one per row, in any length
%          unit (the same for all).
%     Fk   mk x 3 triangles of surface k, one per row: whole 1-based row
%          numbers of Vk, meant to run counterclockwise seen from outside.
%
%   Output: a struct with the fields
%     ok         true when every surface is ok and every pair nested
%     surfaces   1 x nSurfaces struct array:
%                  ok, closed, outward, noSelfIntersection,
%                  noDegenerateTriangle   true or false each (outward: every
%                      shared edge run both ways and a positive volume)
%                  problems   struct array, one per kind of problem found,
%                      with the fields
%                        kind       'notClosed', 'badOrientation',
%                                   'degenerateTriangle', 'selfIntersecting',
%                                   'inwardSurface', 'degenerateSurface'
%                                   (the names of bem_head's error
%                                   identifiers)
%                        message    what and where, in words
%                        count      how many cases (edges, triangles, ...)
%                        triangles  1 x k triangle numbers (1-based) listed
%                        vertices   1 x k vertex numbers (1-based) listed
%                        positions  k x 3: where, in the unit of Vk (a
%                                   listed vertex, or a listed triangle's
%                                   centroid)
%                      at most 100 of each kind are listed; an open edge
%                      lists its two vertices and its triangles, a pair of
%                      crossing triangles the first pair found
%     pairs      1 x (nSurfaces - 1) struct array, surface k and k + 1:
%                  surfaces        [k k+1]
%                  checked         both surfaces ok, so nesting was checked
%                  nested          surface k + 1 strictly inside surface k
%                  minDistance     the smallest distance from a vertex of
%                                  surface k + 1 to surface k (the nearest
%                                  point of its triangles), in the unit of
%                                  the Vk; measured whether or not nested
%                  meanDistance    the mean of those distances over the
%                                  vertices of surface k + 1
%                  closestVertex   the vertex of surface k + 1 at
%                                  minDistance (1-based), closestPosition
%                                  its position (1 x 3)
%                  problems        as above, kind 'notNested': bem_head's
%                                  message, and the vertices of surface
%                                  k + 1 not inside surface k and of
%                                  surface k not outside surface k + 1
%
%   Time: the nesting test and the distances cost of the order of the
%   vertices of one surface times the triangles of the next (three
%   surfaces of 1,280 triangles: well under a second), on every core;
%   Ctrl-C stops the call.
%
%   @error inputCount@ no input, or an odd number of inputs
%   @error outputCount@ more than one output
%   @error badInput@ Vk or Fk not an n x 3 real double matrix, a NaN or Inf
%   @+@ coordinate
%   @error badShape@ Vk or Fk given as 3 x n
%   @error badIndex@ an Fk value that is not a whole number in 1 .. nk
%   @error interrupted@
%
%   Example: a scalp and a skull that crosses it, found and located.
%     [V1, F1] = icosphere(3, 0.09);
%     [V2, F2] = icosphere(3, 0.085);
%     V2(:, 3) = V2(:, 3) * 1.1;           % the skull pokes out at the top
%     report = check_surfaces(V1, F1, V2, F2);
%     report.ok                             % false
%     report.pairs(1).problems(1).message   % bem_head's own words
%     where = report.pairs(1).problems(2).positions;   % the vertices outside
%
%   See also BEM_HEAD, OFFSET_SURFACE, SIMPLIFY_SURFACE.
