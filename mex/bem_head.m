% BEM_HEAD  BEM head model of three nested surfaces with electrodes anywhere.
%
%   head = bem_head(profile, V1, F1, V2, F2, V3, F3, electrodes)
%   head = bem_head(..., 'ElectrodeValue', value)
%
%   Builds the boundary element model of bem_matrices (constant potential
%   on each triangle, collocation at the centroids, the isolated-problem
%   approach for the innermost surface), places each electrode at the
%   nearest point of the outer surface, and keeps only what lead fields at
%   those electrodes need: the electrodes' rows of the transfer matrix, the
%   matrix B3 of the innermost surface and the centroids. The N x N
%   transfer matrix itself is never formed: its rows come from one LU
%   factorisation of the system matrix in single precision and one solve
%   for all electrodes refined to double accuracy (LAPACK; the rows agree
%   with those from double factors to about 3e-15 of the largest, and
%   double factors take over for a matrix too poorly conditioned for single
%   precision), so the call is faster than bem_matrices (5x at 3 x 1,280
%   triangles, 17x at 3 x 5,120) and returns nE x N values instead of N x N.
%
%   Inputs (real, full double arrays; lengths in one unit of your choice):
%     profile     'quillet' (conductivities 0.2, 0.0131, 0.2 S/m from the
%                 outermost compartment inward, 0 outside) or 'norveth'
%                 (0.33, 0.0042, 0.33), or a 1 x 3 vector [brain skull
%                 scalp] of any positive conductivities in S/m, e.g.
%                 [0.33 0.0066 0.33]; the numbers of a named profile give
%                 that profile's numbers to the bit.
%     Vk          nk x 3 vertex positions of surface k, one vertex per row.
%     Fk          mk x 3 triangles of surface k, one per row: whole 1-based
%                 row numbers of Vk, counterclockwise seen from outside.
%                 Surface 1 is the outermost (scalp), surface 3 the
%                 innermost. Each surface closed, oriented outward, free of
%                 zero-area triangles and strictly inside the one before it
%                 (the checks of bem_matrices).
%     electrodes  nE x 3 electrode positions, one per row, in the frame and
%                 unit of the Vk; anywhere near the scalp (each is moved to
%                 the nearest point of surface 1).
%   Options (name-value, names in any case):
%     'ElectrodeValue'  how an electrode reads the potential from the
%                 triangle centroids around it:
%                 'quadratic' (default) the quadratic fitted by least
%                             squares to the centroids of its triangle and
%                             the triangles sharing a vertex with it;
%                 'linear'    the plane fitted to its triangle and the three
%                             triangles sharing an edge with it;
%                 'triangle'  its triangle's own value (constant elements).
%                 Against the exact three-sphere potential (64 electrodes
%                 anywhere, 1,280 triangles per surface, dipole at
%                 eccentricity 0.65): RDM 0.68 %, 1.4 %, 9.5 %.
%     'Unit'      the length unit of the Vk and electrodes: 'm', 'cm', 'mm'
%                 or '' (default: unknown), kept as head.unit; as for
%                 sphere_head: with a known unit lead_field gives V per A.m
%                 and rap_music's moments are in A.m.
%     'Labels'    nE x 1 cell of the electrodes' labels (each its own, case
%                 ignored), kept as head.labels for music_scan's and
%                 rap_music's 'Channels' and 'Exclude'. Default {}.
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
%   Output: a struct with the fields
%     kind               'bem'
%     profile            the profile as given: its name or [brain skull scalp]
%     conductivities     1 x 4, exterior first (S/m)
%     electrodes         nE x 3 electrode positions on surface 1
%     electrodeTriangle  nE x 1 triangle of surface 1 holding each (1-based)
%     electrodeShift     nE x 1 distance each electrode was moved
%     electrodeRows      nE x N rows of the transfer matrix for the
%                        electrodes, N = m1 + m2 + m3, surface 1 first
%     B3                 m3 x m3 isolated-problem matrix (bem_matrices'
%                        B3 to rounding, about 1e-15 of its largest)
%     CoG                N x 3 triangle centroids, one per row
%     triangleCounts     [m1 m2 m3]
%     vertices, faces    1 x 3 cells of the Vk and Fk as given
%     unit               'Unit' ('' without it)
%     labels             'Labels' as an nE x 1 cell ({} without them)
%   lead_field(head, points) turns it into lead fields of whole grids. With
%   'ElectrodeValue','triangle' and electrodes on the centroids of surface 1,
%   electrodeRows are the matching rows of bem_matrices' B (to rounding) and
%     W = quillet(r, 1:nE, head.CoG.', head.triangleCounts,
%     head.electrodeRows, head.B3)
%   is quillet's lead field at the electrodes, with profile 'quillet'
%   (likewise norveth).
%
%   Time and memory on two cores, 64 electrodes: 3 x 1,280 triangles per
%   surface about 0.7 s and 240 MB (the system matrix in double and single
%   precision; in single alone, and somewhat slower, when memory is short);
%   3 x 5,120 (meshes of 2,562 vertices) about 22 s and 1.05 GB, the
%   single-precision system matrix held during the call
%   (bem_matrices: 3.5 s and 270 MB; 370 s and 4.1 GB).
%
%   @error inputCount@ fewer than eight inputs
%   @error outputCount@
%   @error badInput@ a NaN or Inf coordinate, an unknown profile, no
%   @+@ electrodes, an electrode further from surface 1 than surface 1 is
%   @+@ wide (electrodes in another unit or frame than the meshes),
%   @+@ 'Labels' not a cell of text or holding a label twice
%   @error badShape@ electrodes not nE x 3 (3 x nE, one per column, is
%   @+@ named), 'Labels' not one label per electrode
%   @error badOption@ also an option name without its value, a 'Unit' other
%   @+@ than 'm', 'cm', 'mm' or ''
%   @error badIndex@ an Fk value that is not a whole number in 1 .. nk
%   @error tooLarge@ more than 46340 triangles in all, or more memory at
%   @+@ the call's peak than the process may use (its address-space limit,
%   @+@ cgroup limit or the machine's available memory), refused before the
%   @+@ work starts; the message says how much it needs
%   @error degenerateTriangle@
%   @error notClosed@
%   @error badOrientation@
%   @error selfIntersecting@ two triangles of one surface pass through each
%   @+@ other
%   @error inwardSurface@ seen from inside, their solid angles sum to -4*pi;
%   @+@ use Fk(:, [1 3 2])
%   @error degenerateSurface@
%   @error notNested@ surface k+1 not strictly inside surface k (a vertex
%   @+@ on the wrong side, or two triangles of the two passing through each
%   @+@ other)
%   @error singular@
%   @error interrupted@
%   @error outOfMemory@ no room for the N x N system matrix
%
%   Example (an octahedral head runs anywhere; use fine meshes, e.g.
%   icosphere(3, r) of demo/icosphere.m, for real work):
%     V = [1 0 0; -1 0 0; 0 1 0; 0 -1 0; 0 0 1; 0 0 -1];
%     F = [1 3 5; 3 2 5; 2 4 5; 4 1 5; 3 1 6; 2 3 6; 4 2 6; 1 4 6];
%     d = randn(32, 3);
%     electrodes = 0.09 * d ./ sqrt(sum(d .^ 2, 2));
%     head = bem_head('quillet', 0.09 * V, F, 0.081 * V, F, 0.072 * V, F,
%     electrodes); max(head.electrodeShift)            % how far the
%     electrodes moved
%
%   See also BEM_MATRICES, QUILLET, NORVETH, LEAD_FIELD, SOURCE_GRID.
