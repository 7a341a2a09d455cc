% SARDOVAN  MUSIC scan of a grid from a store written by KARVELO or OBLINDRA.
%
%   [V1, V2] = sardovan(sIndex, CoG, Triangles, B, B3, R, v, EPSILON, inputFileName)
%
%   The same MUSIC values as TRESSIN, bit for bit, with each grid point's
%   lead-field SVD read from the store instead of computed. The store does
%   not record what it was written for: it must come from the same sensors
%   in the same order and the same grid in the same order as this call.
%
%   Inputs (real, full double arrays):
%     sIndex   only its element count, nSensors (at least 3), is used.
%     CoG, Triangles, B, B3   accepted and ignored (CoG must be a double
%              array).
%     R        only its element count is used: nPoints = floor(numel(R) / 3).
%              An nPoints x 3 array with nPoints > 3 is refused (badShape),
%              as in TRESSIN, so that one call form holds for every scan.
%     v        nSensors x nSamples measured data, one row per sensor in the
%              order the store was written for, one column per sample. An
%              array of nSensors columns and another number of rows (more
%              than one) is refused with badShape.
%     EPSILON  signal-energy threshold, as for TRESSIN.
%     inputFileName  path of the store, a character row. It is only read.
%              Its size must be a whole number of records of
%              24 * nSensors + 96 bytes, and at least nPoints records.
%
%   Outputs (nPoints x 1, dimensionless): V1 and V2 as for TRESSIN. With one
%   output only V1 is made. Nothing is printed per point.
%
%   @error usage@ not exactly nine inputs
%   @error badInput@ an input of the wrong class, fewer than 3 sensors, v
%   @+@ with fewer values than sensors or with every value zero, EPSILON
%   @+@ empty or NaN
%   @error badShape@ R with 3 columns and more than 3 rows; v with nSensors
%   @+@ columns and another number of rows
%   @error file@ the store does not exist or cannot be read, or
%   @+@ inputFileName holds a NUL character
%   @error store@ its size does not fit nSensors and nPoints
%   @error outOfMemory@ for instance the nSensors x nSensors covariance
%   @error interrupted@ the call stops within about a second
%
%   Example (cap, R and v of the TRESSIN example):
%     karvelo(1:5, cap', [], [], [], R, [], [], 'grid.store');
%     [V1, V2] = sardovan(1:5, cap', [], [], [], R, v, 0.9, 'grid.store');
%     % the same V1 and V2 as tressin(1:5, cap', [], [], [], R, v, 0.9, '')
%
%   See also KARVELO, OBLINDRA, TRESSIN.
