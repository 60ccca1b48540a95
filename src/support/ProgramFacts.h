#pragma once
// The program's name, version and the texts the runtime says on its behalf.

// Hands them to the runtime (rt::App); the first thing main() does.
void HandProgramFactsToRuntime();
