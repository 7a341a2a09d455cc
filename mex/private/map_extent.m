% MAP_EXTENT  The box every panel shows: the grid, the head and all marks,
% with a margin of 5 mm or a lattice spacing (the larger).
%
%   [low, high] = map_extent(grid, marks, spacing)
%
%   Inputs: grid nPoints x 3 (mm), marks from map_marks, spacing (mm).
%   Outputs: low and high, 1 x 3 corners of the box (mm).
function [low, high] = map_extent(grid, marks, spacing)
  everything = [grid; marks.electrodes; marks.sources; marks.dipolePositions];
  if ~isempty(marks.head) && strcmp(marks.head.kind, 'sphere')
    everything = [everything; marks.head.centre - marks.head.radius; marks.head.centre + marks.head.radius];
  end
  for s = 1:numel(marks.surfaces)
    everything = [everything; marks.surfaces{s}.vertices]; %#ok<AGROW>
  end
  low = min(everything, [], 1) - max(5, spacing);
  high = max(everything, [], 1) + max(5, spacing);
end
