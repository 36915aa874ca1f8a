#include "dll_host.h"

LoadedDll::LoadedDll(const char* file_name) : module_(LoadLibraryA(file_name)) {}

LoadedDll::~LoadedDll() {
  if (module_) FreeLibrary(module_);
}

EvalFunction LoadedDll::Eval() const {
  return reinterpret_cast<EvalFunction>(reinterpret_cast<void*>(GetProcAddress(module_, "Eval")));
}

namespace {

template <typename T>
T* AtRva(HMODULE module, DWORD rva) {
  // A module handle is its load address: base 0x10000000 and offset 0x2000 give 0x10002000.
  return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + rva);
}

// Calls visit(name, slot) for every function module imports by name from dll, with the
// slot of the import address table that holds its address; stops when visit returns true.
template <typename Visit>
void ForEachImport(HMODULE module, const char* dll, Visit visit) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = AtRva<const IMAGE_NT_HEADERS>(module, dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return;
  for (auto* entry = AtRva<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress);
       entry->Name != 0; ++entry) {
    if (lstrcmpiA(AtRva<const char>(module, entry->Name), dll) != 0) continue;
    auto* names = AtRva<IMAGE_THUNK_DATA>(module, entry->OriginalFirstThunk);
    auto* slots = AtRva<IMAGE_THUNK_DATA>(module, entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* by_name = AtRva<const IMAGE_IMPORT_BY_NAME>(module, names->u1.AddressOfData);
      if (visit(reinterpret_cast<const char*>(by_name->Name), &slots->u1.Function)) return;
    }
  }
}

}  // namespace

void* ReplaceImport(HMODULE module, const char* dll, const char* function, void* replacement) {
  void* previous = nullptr;
  ForEachImport(module, dll, [&](const char* name, ULONG_PTR* slot) {
    if (lstrcmpA(name, function) != 0) return false;
    DWORD protection;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    previous = reinterpret_cast<void*>(*slot);
    *slot = reinterpret_cast<ULONG_PTR>(replacement);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return true;
  });
  return previous;
}

std::string ImportedFunctions(HMODULE module, const char* dll) {
  std::string list;
  ForEachImport(module, dll, [&](const char* name, ULONG_PTR*) {
    if (!list.empty()) list += ' ';
    list += name;
    return false;
  });
  return list;
}

std::wstring ExecutableFileName() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, length);
  const size_t separator = name.find_last_of(L"\\/");
  return separator == std::wstring::npos ? name : name.substr(separator + 1);
}
