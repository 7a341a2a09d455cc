% BEM_MATRICES  BEM matrices of a three-surface head model for QUILLET and
% NORVETH.
%
%   [B, B3, CoG, Triangles] = bem_matrices(profile, V1, F1, V2, F2, V3, F3)
%
%   Builds, from three nested closed triangulated surfaces, the matrices that
%   quillet and norveth apply: constant potential on each triangle,
%   collocation at the triangle centroids, and the isolated-problem approach
%   for the innermost surface. With omega(i,j) the solid angle of triangle j
%   seen from centroid i (van Oosterom-Strackee; omega(i,i) = 0), centroid i
%   on surface k, triangle j on surface l, and sigma-/sigma+ the
%   conductivities inside/outside a surface:
%     C(i,j) = (sigma-_l - sigma+_l) / (sigma-_k + sigma+_k) * omega(i,j) /
%     (2*pi) B  = inv(eye(N) - C + ones(N) / N) B3 = inv(eye(K) - omega33 /
%     (2*pi) + ones(K) / K)
%   where omega33 is the block of the innermost surface. The solid angles are
%   computed on all cores; the inverses by LAPACK.
%
%   Inputs (real, full double arrays; lengths in one unit of your choice):
%     profile  'quillet' (conductivities 0.2, 0.0131, 0.2 from the outermost
%              compartment inward, 0 outside) or 'norveth' (0.33, 0.0042,
%              0.33). Use the matrices with the function of that name. Or a
%              1 x 3 vector [brain skull scalp] of any positive
%              conductivities in S/m (for bem_head's lead fields; quillet
%              and norveth apply their own profile to B3's right-hand
%              side); a named profile's numbers give its matrices to the bit.
%     Vk       nk x 3 vertex positions of surface k, one vertex per row.
%     Fk       mk x 3 triangles of surface k, one per row: whole 1-based row
%              numbers of Vk, counterclockwise seen from outside (the normal
%              (b - a) x (c - a) points outward).
%              Surface 1 is the outermost (scalp), surface 3 the innermost.
%              Each surface must be closed (every edge shared by exactly two
%              triangles), consistently oriented outward, free of zero-area
%              triangles, free of triangles that pass through each other,
%              and strictly inside the surface before it. The checks and
%              the matrices do not depend on the unit: the same head at any
%              scale from 1e-75 to 1e100 gives the same B to rounding.
%
%   Outputs:
%     B          N x N transfer matrix, N = m1 + m2 + m3; row and column t
%                belong to triangle t, surface 1 first.
%     B3         K x K isolated-problem matrix of surface 3, K = m3.
%     CoG        3 x N triangle centroids, in the order of B.
%     Triangles  [m1 m2 m3].
%   They go straight into W = quillet(r, sIndex, CoG, Triangles, B, B3) (or
%   norveth with the same profile); sIndex numbers the triangles of surface 1
%   (1 .. m1) whose centroids serve as electrode sites, and column i of W is
%   the potential there, up to a common constant: subtract a reference (for
%   instance the mean over the sensors) before comparing with measurements.
%
%   Conductivities. The skull is the largest single source of forward error
%   in EEG, and studies disagree on it: skull-to-brain ratios from 1/80 to
%   1/15 are all in current use (S/m: brain and scalp 0.33, skull 0.0042,
%   0.0066, 0.01 or 0.022; 'quillet' is 0.2 / 0.0131 / 0.2, a ratio of
%   1/15.3, 'norveth' 0.33 / 0.0042 / 0.33, 1/80). The choice matters: on a
%   sphere, data made with a skull ratio of 1/50 and scanned with one 5
%   times off put rap_music's dipoles about 12 mm off (median of 20 dipoles;
%   16 mm at worst) instead of 3 mm, with moments 0.6-0.85 or 2.2-3 times
%   the truth (docs/heads.md). Against the exact sphere of the same profile
%   the BEM loses accuracy as the skull conducts less: at 1,280 triangles
%   per surface the magnitude error near the centre grows from 0.2 % (skull
%   1/15) to 1.6 % (1/80) (docs/heads.md).
%
%   Time and memory (bench/bem_matrices_sizes.m), three icosahedral
%   spheres, AVX-512 with OpenBLAS; time grows as N^3 (the inverse), memory
%   as N^2. The work runs on all cores: on 2 free cores the wall time is a
%   little over half the CPU time.
%     triangles (N)                          CPU time    peak resident
%     3 x 320    (960)                       0.14 s      20 MB
%     3 x 1,280  (3,840)                     3.7 s       240 MB
%     3 x 5,120  (15,360; 2,562 vertices)    180 s       3.6 GB
%   The peak resident memory is up to 2 x (B + B3) (8 x (N^2 + K^2) bytes
%   each: the outputs and the host's copy of them); the address space it
%   reserves reaches about 3 x, which is what the call asks to be free.
%
%   @error usage@ not seven inputs, or more than four outputs
%   @error badInput@ an input of the wrong class or shape, a vertex
%   @+@ coordinate that is NaN or Inf, an unknown profile
%   @error badIndex@ an Fk value that is not a whole number in 1 .. nk
%   @error tooLarge@ more than 46340 triangles in all, or matrices that
%   @+@ with the host's copies of them (3 x 8 x (N^2 + K^2) bytes and work)
%   @+@ exceed what the process may still use: its address-space limit
%   @+@ (ulimit -v), its cgroup's memory limit or the machine's available
%   @+@ memory; the message gives both figures. Checked before the work.
%   @error degenerateTriangle@
%   @error notClosed@
%   @error badOrientation@
%   @error selfIntersecting@ two triangles of one surface pass through each
%   @+@ other (for instance a vertex pulled through the opposite side);
%   @+@ neighbours that share an edge or a vertex do not count
%   @error inwardSurface@ seen from inside, their solid angles sum to -4*pi;
%   @+@ use Fk(:, [1 3 2])
%   @error degenerateSurface@
%   @error notNested@ surface k+1 not strictly inside surface k (a vertex
%   @+@ on the wrong side, or two triangles of the two passing through each
%   @+@ other)
%   @error singular@
%   @error outOfMemory@ memory ran out all the same (another process took it
%   @+@ after the check)
%   @error interrupted@ Ctrl-C, noticed within a fraction of a second (the
%   @+@ mesh checks included)
%
%   Example (see demo/bem_demo.m for a whole head of three spheres):
%     [B, B3, CoG, Triangles] = bem_matrices('quillet', V1, F1, V2, F2, V3,
%     F3); W = quillet([0 0 0.04], 1:Triangles(1), CoG, Triangles, B, B3); W
%     = W - mean(W, 2);   % average reference
%
%   See also QUILLET, NORVETH.
