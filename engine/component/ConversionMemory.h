// What the allocator does with the memory that tasks free.
#pragma once

// From here on, memory a task frees stays with the process, so that the next
// task reuses pages the previous one had already touched instead of the
// allocator giving them back and the codecs faulting them in (and the kernel
// clearing them) again. Settles the allocator once; later calls do nothing.
void KeepFreedMemoryForTasks();

// Gives back to the system what is free in every arena.
void ReleaseFreedMemory();
