% WRITE_LEAD_FIELD_STORE  Store of per-point SVDs of any lead field.
%
%   write_lead_field_store(fName, L)
%
%   Writes, for every point p, the decomposition U * diag(w) * V' of the
%   nE x 3 block L(:, 3*p-2 : 3*p) as one record of the store that SARDOVAN
%   scans, in the format KARVELO writes (same routine, same bytes: for
%   pemrick's lead fields of a grid the file equals karvelo's store of that
%   grid byte for byte). This is how BEM and referenced lead fields become
%   scannable. The file is written to a temporary name beside fName and
%   renamed over it when complete: after an error no partial file is left
%   and an older store at fName is unchanged.
%
%   fName  path of the store, a character row
%   L      nE x (3 * nPoints) lead field (e.g. from lead_field), nE >= 3,
%          every value finite
%
%   The store: no header; nPoints records of 3 * nE + 12 little-endian
%   doubles: U by rows (nE x 3), V by rows (3 x 3), then w(1:3).
%
%   @error inputCount@ not exactly two inputs
%   @error outputCount@ an output asked for
%   @error badInput@ fName not a character row, L not a real double
%   @+@ array, fewer than 3 electrodes, NaN or Inf in L
%   @error badShape@ L not a matrix or its columns not a multiple of 3
%   @error file@ the store cannot be created or written (empty path,
%   @+@ a folder, a missing folder, a NUL in the name, a
%   @+@ full disk)
%   @error numeric@ an SVD that does not converge
%   @error interrupted@
%
%   Example:
%     cap = 0.09 * [sind(50) 0 cosd(50); 0 sind(50) cosd(50); ...
%                   -sind(50) 0 cosd(50); 0 -sind(50) cosd(50); 0 0 1];
%     head = sphere_head(cap);
%     grid = source_grid(head, 0.01);
%     write_lead_field_store('grid.store', lead_field(head, grid));
%     % sardovan(1:5, cap', [], [], [], grid', data, 0.9, 'grid.store')
%     % scans it (data average-referenced like the lead field)
%
%   See also LEAD_FIELD, KARVELO, SARDOVAN.
