// Runtime functions that SDL2's own JavaScript calls but does not ask the linker for.
mergeInto(LibraryManager.library, {
  aislemob_sdl2_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  aislemob_sdl2_runtime: function () {},
});
