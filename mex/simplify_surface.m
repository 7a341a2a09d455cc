% SIMPLIFY_SURFACE  A closed surface decimated to a chosen number of triangles, shape kept.
%
%   [V, F] = simplify_surface(V, F, nTriangles)
%
%   Collapses edges of a closed surface, the cheapest first, until it has
%   nTriangles triangles, then evens out the triangles for a BEM. Use it to
%   bring a surface from a segmentation (tens or hundreds of thousands of
%   triangles) to what bem_head can take (1,280 to 5,120 per surface).
%
%   The collapses are those of CGAL 5.5.1 (Debian's libcgal-dev),
%   Surface_mesh_simplification with the Lindstrom-Turk cost and placement:
%   each new vertex is placed where the enclosed volume and the shape change
%   least, and a collapse that would turn a triangle's normal by a right
%   angle or more is refused. Edge flips then bring the vertices' valences
%   nearer 6, and five rounds of tangential relaxation follow (each vertex
%   towards the area-weighted centre of its triangles' centroids, along the
%   surface, then back onto the nearest point of the given surface, found
%   with a CGAL AABB tree); a move that would fold a triangle over is not
%   made.
%
%   The result is checked as bem_head checks its surfaces (closed, outward,
%   no zero-area triangle, no self-intersection); if the relaxed surface
%   fails, the surface the collapses left is taken, and if that fails too
%   the call fails.
%
%   Inputs (real, full double arrays):
%     V           nV x 3 vertex positions, one per row, in any length unit.
%     F           nF x 3 triangles, one per row: whole 1-based row numbers
%                 of V, counterclockwise seen from outside. The surface must
%                 be closed (every edge in two triangles) and oriented
%                 outward; zero-area triangles and self-intersections of the
%                 given surface are allowed.
%     nTriangles  the number of triangles wanted: an even whole number (a
%                 closed surface has an even number) from 4 to nF; nF
%                 returns the surface unchanged.
%
%   Outputs:
%     V   vertex positions of the decimated surface, one per row, in the
%         unit of the input; for a surface like a sphere nTriangles / 2 + 2
%         of them (5,120 triangles: 2,562 vertices).
%     F   nTriangles x 3 triangles, 1-based rows of V, counterclockwise seen
%         from outside.
%   An icosphere of 20,480 triangles decimated to 1,280 keeps every vertex
%   within 0.03 % of the radius, and a BEM of three such spheres is as
%   accurate as one of three icospheres of 1,280 triangles (docs/heads.md).
%
%   @error inputCount@ not three inputs
%   @error outputCount@ more than two outputs
%   @error badInput@ V or F not an n x 3 real double matrix, a NaN or Inf
%   @+@ coordinate, nTriangles not an even whole number in 4 .. nF
%   @error badShape@ V or F given as 3 x n
%   @error badIndex@ an F value that is not a whole number in 1 .. nV
%   @error notClosed@ an edge of one triangle
%   @error badOrientation@ a triangle that runs an edge the same way as its
%   @+@ neighbour, a third triangle on an edge, or a repeated corner
%   @error inwardSurface@ the given surface faces inward (use F(:, [1 3 2]))
%   @error degenerateSurface@
%   @error degenerateTriangle@ the decimated surface has one: ask for more
%   @+@ triangles
%   @error selfIntersecting@ the decimated surface passes through itself:
%   @+@ ask for more triangles
%   @error failed@ no edge left whose collapse keeps a surface before
%   @+@ nTriangles was reached
%   @error interrupted@
%
%   Example: a sphere of 20,480 triangles brought to 1,280.
%     [V, F] = icosphere(5, 0.09);
%     [W, G] = simplify_surface(V, F, 1280);
%     radius = sqrt(sum(W .^ 2, 2));   % 642 vertices, all within 0.1 % of 0.09
%
%   See also ICOSPHERE, OFFSET_SURFACE, CHECK_SURFACES, BEM_HEAD.
