/*
 * Turns exceptions into fault records and hands them to the fault handler. ExceptionFault sorts a
 * caught exception by rethrowing it. HardwareFault builds its text from a processor exception
 * record. Both fill their records through Record. ReportFault is what catch sites call: it takes
 * the thrown call chain first, then drops the fault, prints it, or hands it on.
 */
#include "kit/fault.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace kit {

namespace {

// Demangles through the Itanium ABI and falls back to the raw name when that fails. The buffer
// comes from malloc, so std::free releases it, and a null from a failed demangle is accepted there
// too.
std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}

Error Record(std::string subsystem, std::uint16_t subcode, std::string description) {
  Error e;
  e.SEVERITY = 2;
  e.SUBSYSTEM = std::move(subsystem);
  e.SUBCODE = subcode;
  e.DESCRIPTION = std::move(description);
  e.CANSUBSTITUTE = false;
  return e;
}

// Any code not listed gives null, and HardwareFault then prints the code in hex instead.
const char* ExceptionName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "Access violation";
    case EXCEPTION_IN_PAGE_ERROR: return "In-page error";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "Illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "Privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "Integer division by zero";
    case EXCEPTION_INT_OVERFLOW: return "Integer overflow";
    case EXCEPTION_STACK_OVERFLOW: return "Stack overflow";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "Datatype misalignment";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "Array bounds exceeded";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "Floating-point division by zero";
    case EXCEPTION_FLT_INVALID_OPERATION: return "Floating-point invalid operation";
    case EXCEPTION_FLT_OVERFLOW: return "Floating-point overflow";
    case EXCEPTION_FLT_UNDERFLOW: return "Floating-point underflow";
    case EXCEPTION_FLT_STACK_CHECK: return "Floating-point stack check";
    case EXCEPTION_FLT_DENORMAL_OPERAND: return "Floating-point denormal operand";
    case EXCEPTION_FLT_INEXACT_RESULT: return "Floating-point inexact result";
    case EXCEPTION_NONCONTINUABLE_EXCEPTION: return "Noncontinuable exception";
    case EXCEPTION_INVALID_DISPOSITION: return "Invalid disposition";
  }
  return nullptr;
}

}  // namespace

// A FaultException already carries its record. A std::exception gives its demangled type and
// what(). Anything else gives only its type name, which the runtime still knows inside catch
// (...).
Error ExceptionFault(std::exception_ptr fault) {
  try {
    std::rethrow_exception(fault);
  } catch (const FaultException& e) {
    return e.error;
  } catch (const std::exception& e) {
    return Record("C++", 0, TypeName(typeid(e)) + ": " + e.what());
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return Record("C++", 0, type ? TypeName(*type) : std::string("unknown exception"));
  }
}

Error HardwareFault(const EXCEPTION_RECORD& record) {
  char text[96];
  const char* name = ExceptionName(record.ExceptionCode);
  if (name) {
    std::snprintf(text, sizeof text, "%s", name);
  } else {
    std::snprintf(text, sizeof text, "Exception 0x%08lX", static_cast<unsigned long>(record.ExceptionCode));
  }
  std::string description = text;
  // Both codes carry the access kind in ExceptionInformation[0] (0 read, 1 write, anything else
  // execute) and the address in [1].
  if ((record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION || record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
      record.NumberParameters >= 2) {
    ULONG_PTR kind = record.ExceptionInformation[0];
    const char* what = kind == 0 ? "reading" : kind == 1 ? "writing" : "executing";
    // Addresses are zero-padded to two hex digits per pointer byte, sixteen on a 64-bit build.
    std::snprintf(text, sizeof text, " %s 0x%0*llX", what, static_cast<int>(sizeof(void*) * 2),
                  static_cast<unsigned long long>(record.ExceptionInformation[1]));
    description += text;
  }
  std::snprintf(text, sizeof text, " at 0x%0*llX", static_cast<int>(sizeof(void*) * 2),
                static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(record.ExceptionAddress)));
  description += text;
  return Record("WINDOWS", static_cast<std::uint16_t>(record.ExceptionCode & 0xFFFF), description);
}

// Example: 0xC0000005 masks to 0xC0000000 and counts. A code with the customer bit set, such as
// 0xE0000001, masks to 0xE0000000 and does not.
bool IsHardwareFault(DWORD code) {
  // Error severity, raised by the system rather than by a program (no customer bit).
  return (code & 0xF0000000u) == 0xC0000000u;
}

void ReportFault(std::exception_ptr fault) noexcept {
  try {
    // The chain is taken first, so a kept chain is forgotten even when the fault is then dropped
    // and cannot leak into a later report.
    std::vector<CallLevel> chain = TakeThrownChain();
    if (FaultsDropped::Active()) return;
    Error record = ExceptionFault(fault);
    // With no handler registered, the fault goes to stderr and the message loop is asked to end.
    if (!HasFaultHandler()) {
      std::fprintf(stderr, "unexpected fault: %s\n", record.DESCRIPTION.c_str());
      PostQuitMessage(0);
      return;
    }
    HandleFault(record, std::move(chain));
  } catch (...) {
    // The handler itself failed: nothing is left that could report it.
    std::terminate();
  }
}

}  // namespace kit
