% MAP_MARKS  The head, electrodes, true sources and dipoles, in mm.
%
%   marks = map_marks(options, scale)
%
%   Inputs: options from check_map_arguments; scale, mm per unit of the
%   inputs. Output: a struct with fields scale, head (centre and radius in
%   mm for a sphere; [] without a head), surfaces (cell of structs with
%   vertices in mm and faces, outermost first), electrodes nE x 3,
%   sources n x 3, dipolePositions nD x 3 and dipoleOrientations nD x 3
%   (unit vectors; zero stays zero).
function marks = map_marks(options, scale)
  head = options.head;
  marks = struct('scale', scale, 'head', head, 'surfaces', {{}}, 'electrodes', zeros(0, 3), ...
                 'sources', options.sources * scale, 'dipolePositions', zeros(0, 3), ...
                 'dipoleOrientations', zeros(0, 3));
  if ~isempty(head)
    marks.electrodes = head.electrodes * scale;
    if strcmp(head.kind, 'sphere')
      marks.head.centre = head.centre * scale;
      marks.head.radius = head.radius * scale;
    else
      for s = 1:numel(head.vertices)
        marks.surfaces{s} = struct('vertices', double(head.vertices{s}) * scale, 'faces', double(head.faces{s}));
      end
    end
  end
  for k = 1:numel(options.dipoles)
    marks.dipolePositions(k, :) = options.dipoles(k).position * scale;
    o = options.dipoles(k).orientation;
    marks.dipoleOrientations(k, :) = o / max(norm(o), realmin);
  end
end
