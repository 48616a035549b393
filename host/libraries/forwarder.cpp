// A stand-in engine library holds no code of its own: its exports, listed in its .def file,
// are forwarded to the one stand-in engine (libhxengine.dll), which the loader brings in.
