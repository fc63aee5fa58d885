// What the page's tests ask of the WebGPU binding, linked only into the tests'
// page: the field a way makes, read back, and the device, for a test to lose.
mergeInto(LibraryManager.library, {
  wgpu_add_probe__deps: ['$WGPU'],
  wgpu_add_probe: function() {
    // n x n texels of 4 floats from buffer `id` (kind 0) or texture `id` (kind
    // 1), each row `stride` bytes apart in the buffer; a promise of the floats.
    function read(kind, id, n, stride) {
      var device = WGPU.device, bytes = stride * n;
      var staging = device.createBuffer({size: bytes, usage: GPUBufferUsage.MAP_READ | GPUBufferUsage.COPY_DST});
      var encoder = device.createCommandEncoder();
      if (kind === 0)
        encoder.copyBufferToBuffer(WGPU.objects[id], 0, staging, 0, bytes);
      else
        encoder.copyTextureToBuffer({texture: WGPU.objects[id].texture}, {buffer: staging, bytesPerRow: stride},
                                    [n, n]);
      device.queue.submit([encoder.finish()]);
      return staging.mapAsync(GPUMapMode.READ).then(function() {
        var all = new Float32Array(staging.getMappedRange()), out = new Float32Array(n * n * 4);
        for (var r = 0; r < n; ++r)
          out.set(all.subarray(r * stride / 4, r * stride / 4 + n * 4), r * n * 4);
        staging.unmap();
        staging.destroy();
        return out;
      });
    }
    // The field a path makes now, as n x n x 4 floats.
    Module.webgpuField = function(path) {
      var p = _malloc(16);
      Module._ondalix_webgpu_field_by(path, p);
      var v = HEAP32.subarray(p / 4, p / 4 + 4);
      var got = read(v[0], v[1], v[2], v[3]);
      _free(p);
      return got;
    };
    Module.webgpuDevice = function() { return WGPU.device; };
  },
});
