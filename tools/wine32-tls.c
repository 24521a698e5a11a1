/* Preloaded into 32-bit Wine under qemu-user (tools/wine-env.sh builds and sets it).

   The emulator keeps one descriptor table (GDT) for all threads of a guest process, so the
   thread-local segments that the kernel keeps per thread are shared: whenever a thread reloads
   %fs (Wine's TEB) or %gs (the C library's thread data) it gets the base of whichever thread set
   that entry last. Wine reloads both when it restores a context (the end of an exception
   dispatch, as OutputDebugString does for every gtest failure line) and the emulator does on
   every signal return, so any 32-bit program with a second thread ends up running on another
   thread's data and crashes or hangs. The local descriptor table is shared too, but its entries
   are per selector: each thread gets one of its own here.
   - Wine's %fs: its set_thread_area call is refused, so Wine falls back to one LDT entry per
     thread, as it does where the call is missing.
   - The C library's %gs: moved to an LDT entry of its own at start and in every new thread.
     pthread_create clones with the entry number of the creator's %gs, so the creator is moved
     back onto the shared entry (set to its own base first) around the call.
   Built with -nostdlib: no 32-bit C library headers or import stubs are needed. */

extern int* __errno_location(void);
extern void* dlsym(void* handle, const char* name);
extern void* malloc(unsigned long size);
extern void free(void* p);
#define RTLD_NEXT ((void*)-1l)

enum {
  kModifyLdt = 123,
  kSchedYield = 158,
  kSetThreadArea = 243,
  kEnosys = 38,
  kSegmentFlags = 0x51, /* 32-bit, limit in pages, usable */
  kOwnEntries = 511,    /* LDT entries 1..511; Wine takes 512 and up when %gs is in the LDT */
};

struct user_desc {
  unsigned entry_number, base_addr, limit, flags;
};

static long raw_syscall(long n, long a, long b, long c) {
  long r;
  __asm__ volatile("int $0x80" : "=a"(r) : "0"(n), "b"(a), "c"(b), "d"(c) : "memory");
  return r;
}

static unsigned gs_base(void) {
  unsigned base;
  __asm__ volatile("movl %%gs:0, %0" : "=r"(base)); /* the thread block points at itself */
  return base;
}
static unsigned short get_gs(void) {
  unsigned short s;
  __asm__ volatile("movw %%gs, %0" : "=r"(s));
  return s;
}
static void set_gs(unsigned short s) { __asm__ volatile("movw %0, %%gs" : : "r"(s) : "memory"); }

static unsigned next_entry;
static unsigned short shared_gs; /* the C library's own GDT selector */
static int creating;             /* one pthread_create at a time uses the shared entry */

/* Entries are handed out in turn; one is reused only after 511 later threads, far more than
   live at once in the programs tested here. */
static void own_gs(void) {
  unsigned entry = 1 + __atomic_fetch_add(&next_entry, 1, __ATOMIC_RELAXED) % kOwnEntries;
  struct user_desc d = {entry, gs_base(), 0xfffff, kSegmentFlags};
  if (raw_syscall(kModifyLdt, 0x11, (long)&d, sizeof d) == 0) set_gs((unsigned short)(entry << 3 | 7));
}

__attribute__((constructor)) static void start(void) {
  shared_gs = get_gs();
  own_gs();
}

long syscall(long number, ...) {
  static long (*next)(long, ...);
  if (number == kSetThreadArea) {
    *__errno_location() = kEnosys;
    return -1;
  }
  if (!next) next = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
  __builtin_va_list ap;
  __builtin_va_start(ap, number);
  long a = __builtin_va_arg(ap, long), b = __builtin_va_arg(ap, long), c = __builtin_va_arg(ap, long);
  long d = __builtin_va_arg(ap, long), e = __builtin_va_arg(ap, long), f = __builtin_va_arg(ap, long);
  __builtin_va_end(ap);
  return next(number, a, b, c, d, e, f);
}

typedef void* (*start_routine)(void*);
struct thread_start {
  start_routine routine;
  void* arg;
};

static void* thread_start(void* p) {
  struct thread_start s = *(struct thread_start*)p;
  free(p);
  own_gs();
  return s.routine(s.arg);
}

int pthread_create(void* thread, const void* attr, start_routine routine, void* arg) {
  static int (*next)(void*, const void*, start_routine, void*);
  if (!next) next = (int (*)(void*, const void*, start_routine, void*))dlsym(RTLD_NEXT, "pthread_create");
  struct thread_start* s = malloc(sizeof *s);
  if (!s) return 11; /* EAGAIN */
  s->routine = routine;
  s->arg = arg;
  while (__atomic_exchange_n(&creating, 1, __ATOMIC_ACQUIRE)) raw_syscall(kSchedYield, 0, 0, 0);
  unsigned short own = get_gs();
  struct user_desc d = {shared_gs >> 3, gs_base(), 0xfffff, kSegmentFlags};
  raw_syscall(kSetThreadArea, (long)&d, 0, 0);
  set_gs(shared_gs);
  int result = next(thread, attr, thread_start, s);
  set_gs(own);
  __atomic_store_n(&creating, 0, __ATOMIC_RELEASE);
  if (result) free(s);
  return result;
}
