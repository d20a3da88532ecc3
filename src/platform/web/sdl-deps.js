// SDL's inline JavaScript calls these helpers of the runtime; this keeps them in the page.
mergeInto(LibraryManager.library, {
  mirello_sdl_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  mirello_sdl_deps: function () {},
});
