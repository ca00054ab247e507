// The target that compiles the one precompiled header every other target
// reuses (see VandrelLibrary.cmake); it has no code of its own.
