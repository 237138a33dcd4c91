#pragma once
// SIGTERM (what a logout sends) and SIGINT end the program at once, as their
// default action does, also while SDL runs. SDL 1.2 takes over either signal
// whose action is still the default when its video starts, and turns it into
// a quit event that nothing here reads; it leaves a handler of the program's
// own in place. That handler puts the default action back and raises the
// signal again, so the program ends by the signal as if it had not been
// caught, and outputs that have no name yet go with it. A signal the program
// was started with ignored stays ignored. Call it at the start of main,
// before SDL can start.
void EndOnTerminationSignals();
