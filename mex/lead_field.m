% LEAD_FIELD  Lead field of a head model at a grid of points.
%
%   L = lead_field(head, grid)
%   L = lead_field(head, grid, 'Reference', reference)
%
%   The potential at each electrode of a unit current dipole at each grid
%   point along x, y and z. Sphere heads: with the default profile the
%   three-shell series of pemrick (100 terms), relative to head.centre; with
%   any other (sphere_head's 'Radii' and 'Conductivities') the exact series
%   of that stack of shells, to 1e-10 of each point's largest potential, for
%   points inside the innermost shell. The conductivities matter (the skull
%   above all; see sphere_head for the values in use and what a skull 5
%   times off costs). BEM heads: the formula of quillet
%   (or norveth, after head.profile) for all points at once. Computed on all
%   cores in blocks of points; Ctrl-C stops it.
%
%   head  a struct made by sphere_head or bem_head
%   grid  nPoints x 3 dipole positions, one per row, in the head's frame and
%         unit (e.g. from source_grid). Sphere heads: every point must lie
%         inside the sphere (distance from head.centre below head.radius),
%         where the series converges; a point on or outside it is refused.
%         A point between the brain (0.8 * radius) and the scalp gets the
%         series of a source in the brain compartment evaluated there:
%         finite, but not the potential of a dipole in skull or scalp. Keep
%         sources inside 0.8 * radius (source_grid does).
%   Options (names in any case):
%     'Reference'  'average' (default): the mean over the electrodes is
%                  subtracted from each column, as for average-referenced
%                  data; 'none': potentials as the model gives them; an
%                  electrode number k: row k is subtracted from every row (it
%                  becomes zero), as for data recorded against electrode k.
%                  Use the reference of the data the lead field will explain.
%
%   L  nE x (3 * nPoints): columns 3*(p-1)+1 .. 3*p are point p with the
%      dipole along x, y, z. Units: with head.unit 'm', 'cm' or 'mm' (the
%      'Unit' of sphere_head or bem_head) V per A.m whatever the length unit
%      (conductivities in S/m; a dipole's potential falls as 1 / length^2,
%      so the series of an mm head is multiplied by 1e6 and of a cm head by
%      1e4), and moments fitted to data in V come out in A.m. With head.unit
%      '' (unknown; a head made without 'Unit') the numbers are those of
%      lengths in metres: V per A.m only if the head is in metres, else
%      1e-6 of it for mm (moments then 1e6 times too large, in uA.m).
%      With a sphere head of 'Centre' [0 0 0], 'Reference' 'none', unit ''
%      or 'm' and electrodes already on the sphere, L equals
%      pemrick(grid, electrodes) to the bit.
%
%   @error inputCount@ fewer than two inputs
%   @error outputCount@ more than one output
%   @error badInput@ head not a sphere_head/bem_head struct (missing
%   @+@ field, wrong class or value, a unit other than 'm', 'cm', 'mm'
%   @+@ or '', electrodes off the
%   @+@ sphere), grid not a real double array or holding
%   @+@ NaN/Inf, a grid point on or outside a sphere head, a point
%   @+@ not inside the innermost shell of a sphere whose profile is not
%   @+@ the default
%   @error badShape@ grid not nPoints x 3 (e.g. 3 x nPoints: transpose
%   @+@ it), a field of head with the wrong shape
%   @error badOption@ an unknown option, an option without a value, a
%   @+@ 'Reference' other than 'average', 'none' or a number
%   @error badIndex@ a reference electrode that is not a whole number in
%   @+@ 1 .. nE
%   @error tooLarge@ a lead field whose peak (the nE x 3*nPoints result,
%   @+@ the host's copy of it and work arrays) would not fit in the memory
%   @+@ the process may use; refused before computing, with the need
%   @error interrupted@
%   @error outOfMemory@
%   @error failed@ the BEM lead field could not be computed
%
%   Example:
%     cap = 90 * [sind(50) 0 cosd(50); 0 sind(50) cosd(50); ...
%                 -sind(50) 0 cosd(50); 0 -sind(50) cosd(50); 0 0 1];
%     head = sphere_head(cap, 'Unit', 'mm');
%     grid = source_grid(head, 15);             % 15 mm apart
%     L = lead_field(head, grid);               % V per A.m, average reference
%     max(abs(sum(L, 1)))                       % 0 up to rounding
%
%   See also SPHERE_HEAD, SOURCE_GRID, WRITE_LEAD_FIELD_STORE, PEMRICK.
