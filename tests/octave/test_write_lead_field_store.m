% write_lead_field_store: byte for byte karvelo's store for pemrick's lead
% fields of a grid, any lead field becomes a store sardovan scans, safe
% writing, and the errors.

home = pwd;
work = tempname();
mkdir(work);
cd(work);
restore = onCleanup(@() cd(home));

R = 0.09;
cap = head_cap(32, R, [0 0 0], 0, 6);
cap = cap ./ sqrt(sum(cap .^ 2, 2)) * R;
grid = [0 0 0; 0.2 * (2 * rand(150, 3) - 1); cap(2, :) * 0.5];  % the centre and a pole too
[~, P] = evalc('pemrick(grid, cap)');
write_lead_field_store('from_lead_field.store', P);
evalc('karvelo(1:32, cap'', [], [], [], grid'', [], [], ''from_karvelo.store'')');
read = @(name) fread(fopen(name), Inf, 'uint8=>uint8');
a = read('from_lead_field.store');
b = read('from_karvelo.store');
fclose('all');
assert(numel(a) == rows(grid) * (24 * 32 + 96) && isequal(a, b), 'not karvelo''s bytes');

% A referenced lead field of a fitted head: sardovan scans its store as
% tressin scans the grid with that lead field (one dipole, average
% referenced data; the peak at the dipole's grid point).
head = sphere_head(head_cap(32, 90, [0 0 40], 2, 7));
grid = source_grid(head, 10);
L = lead_field(head, grid);
write_lead_field_store('referenced.store', L);
s = dir('referenced.store');
assert(s.bytes == rows(grid) * (24 * 32 + 96));
source = 200;
randn('state', 3);
signal = L(:, 3 * source - 2:3 * source) * [1; 0.5; -0.3] * sin(1:40);
data = signal + 0.01 * max(abs(signal(:))) * randn(32, 40);
[~, V1, V2] = evalc('sardovan(1:32, head.electrodes'', [], [], [], grid'', data, 0.9, ''referenced.store'')');
[~, best] = max(V1);
assert(best == source, 'the scan of the store peaks at point %d, not %d', best, source);

% An older store stays as it was after a failed call; nothing partial left.
before = read('referenced.store'); fclose('all');
expect_error(@() write_lead_field_store('referenced.store', [L(:, 1:end - 1), NaN(32, 1)]), ...
             'eegscan:write_lead_field_store:badInput');
after = read('referenced.store'); fclose('all');
assert(isequal(before, after) && isempty(glob('*partial*')));

% Errors: each from a table, nothing printed.
mkdir('folder');
bad = {
  'one input',       {'x.store'},                       'inputCount'
  'three inputs',    {'x.store', P, 1},                 'inputCount'
  'name not char',   {1, P},                            'badInput'
  'name column',     {['a'; 'b'], P},                   'badInput'
  'L single',        {'x.store', single(P)},            'badInput'
  'L complex',       {'x.store', P + 1i},               'badInput'
  'two electrodes',  {'x.store', P(1:2, :)},            'badInput'
  'L NaN',           {'x.store', [P(:, 1:end - 1), NaN(32, 1)]}, 'badInput'
  'columns not 3k',  {'x.store', P(:, 1:end - 1)},      'badShape'
  'L 3-D',           {'x.store', ones(4, 3, 2)},        'badShape'
  'empty name',      {'', P},                           'file'
  'a folder',        {'folder', P},                     'file'
  'missing folder',  {fullfile('no', 'such', 'x.store'), P}, 'file'
  'NUL in name',     {['a' char(0) 'b.store'], P},      'file'
};
for k = 1:rows(bad)
  args = bad{k, 2};
  text = evalc('expect_error(@() write_lead_field_store(args{:}), [''eegscan:write_lead_field_store:'' bad{k, 3}])');
  assert(isempty(text), '%s printed [%s]', bad{k, 1}, text);
end
expect_error(@() call_with_outputs(1, @write_lead_field_store, 'x.store', P), ...
             'eegscan:write_lead_field_store:outputCount');
assert(~exist('x.store', 'file') && isempty(glob('*partial*')));
cd(home);
confirm_recursive_rmdir(false, 'local');
rmdir(work, 's');
disp('test_write_lead_field_store passed');
