function [source, f] = recorded_source(kind, f, dataReference, storePath)
  % [source, f] = recorded_source(kind, f, dataReference, storePath): the
  % lead-field source of a recorded_fixture case for music_scan and
  % rap_music. kind 'matrix': f.L itself; 'store': f.L written as a store at
  % storePath; 'sphere': the sphere fitted to the measured electrodes (not
  % the simulation's); 'bem': three icospheres of 1,280 triangles at the
  % shells' radii about the sphere's centre, with f.data simulated anew by
  % this head's own lead field (referenced as dataReference).
  source = f.L;
  if strcmp(kind, 'store')
    source = storePath;
    evalc('write_store_of(f.L, source)');
  elseif strcmp(kind, 'sphere')
    source = sphere_head(f.electrodes);
  elseif strcmp(kind, 'bem')
    [V, F] = icosphere(3, 1);
    source = bem_head('quillet', f.centre + 0.09 * V, F, f.centre + 0.081 * V, F, ...
                      f.centre + 0.072 * V, F, f.electrodes);
    f.data = f.simulate(lead_field(source, f.position, 'Reference', 'none'), dataReference);
  end
end
