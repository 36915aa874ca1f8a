// What a Windows host does with vantrel.dll: load it, find Eval by name, and (for the
// tests) replace a function the DLL imports from a system DLL.
#pragma once

#include <windows.h>

#include <string>

#include "vantrel.h"

// Eval as hosts declare it: the record returned through a hidden pointer, __stdcall on
// 32-bit Windows.
using EvalFunction = value_t(VANTREL_CALL*)(const char* expression, lookup_t lookup,
                                            assign_t assign);

class LoadedDll {
 public:
  explicit LoadedDll(const char* file_name);  // LoadLibraryA; check module() for failure
  ~LoadedDll();
  LoadedDll(const LoadedDll&) = delete;
  LoadedDll& operator=(const LoadedDll&) = delete;

  HMODULE module() const { return module_; }
  EvalFunction Eval() const;  // GetProcAddress(module, "Eval")

 private:
  HMODULE module_;
};

// Points the module's import of function from dll (e.g. "USER32.dll", "MessageBoxW") at
// replacement and returns what it pointed at before, or null when the module does not
// import that function.
void* ReplaceImport(HMODULE module, const char* dll, const char* function, void* replacement);

// The names of the functions that module imports from dll, as its import table lists them.
std::string ImportedFunctions(HMODULE module, const char* dll);

// The file name of the running executable, without its directory.
std::wstring ExecutableFileName();
