/*
 * Puts its own versions of the mutex lock and of several blocking C library calls in front of the
 * real ones, and stores a call stack for each event on a thread being recorded. A wrapper reports
 * to testing_support, which calls recordEvent only on a counting thread; the wrapper also forwards
 * to the function found by resolveAll. After the recording, reportOfLastRecording names the stored
 * frames from the plug-in's symbol table and assigns each event to an origin. The record store is
 * global and unlocked, so one thread may record at a time, and the report must be read after that
 * thread has finished.
 */
#include "hosted/RealtimeProbe.h"
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fstream>
#include <link.h>
#include <memory>
#include <pthread.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using testing_support::RealtimeEvent;

namespace
{
//==============================================================================
// The recorded events: fixed storage, written only by the recording thread inside the hook.
constexpr int kFrames = 40;
constexpr std::size_t kMaxRecords = 32768;

// Holds raw return addresses only. Turning them into names allocates and reads files, so that
// waits for reportOfLastRecording. Frames beyond kFrames are not kept, and the sorting sees only
// the kept ones.
struct Record
{
    RealtimeEvent kind;
    int depth;
    void* frames[kFrames];
};

Record gRecords[kMaxRecords];
std::size_t gNumRecords = 0;
std::size_t gDropped = 0;

void recordEvent (RealtimeEvent kind) noexcept
{
    // A full store keeps the earliest events and only counts later ones. Growing it here would
    // allocate on the very thread being measured.
    if (gNumRecords >= kMaxRecords)
    {
        ++gDropped;
        return;
    }

    auto& r = gRecords[gNumRecords++];
    r.kind = kind;
    r.depth = backtrace (r.frames, kFrames);
}

//==============================================================================
// The C library's own functions behind the ones this program puts in front of them.
template <typename Fn>
Fn next (const char* name) noexcept
{
    // RTLD_NEXT searches the modules after this one. A call by the plain name would come back to
    // the wrapper in this file and recurse without end.
    return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
}

using LockFn = int (*) (pthread_mutex_t*);
using WriteFn = ssize_t (*) (int, const void*, size_t);
using ReadFn = ssize_t (*) (int, void*, size_t);
using NanosleepFn = int (*) (const timespec*, timespec*);
using ClockNanosleepFn = int (*) (clockid_t, int, const timespec*, timespec*);
using UsleepFn = int (*) (useconds_t);

LockFn realLock = nullptr, realTrylock = nullptr;
WriteFn realWrite = nullptr;
ReadFn realRead = nullptr;
NanosleepFn realNanosleep = nullptr;
ClockNanosleepFn realClockNanosleep = nullptr;
UsleepFn realUsleep = nullptr;

void resolveAll() noexcept
{
    // realLock doubles as the "already resolved" mark, which is why it is assigned last: on the
    // resolving thread, a non-null value means the other pointers have been looked up too.
    if (realLock != nullptr)
        return;

    realTrylock = next<LockFn> ("pthread_mutex_trylock");
    realWrite = next<WriteFn> ("write");
    realRead = next<ReadFn> ("read");
    realNanosleep = next<NanosleepFn> ("nanosleep");
    realClockNanosleep = next<ClockNanosleepFn> ("clock_nanosleep");
    realUsleep = next<UsleepFn> ("usleep");
    realLock = next<LockFn> ("pthread_mutex_lock");
}

// Resolves the pointers before main. The wrappers still call resolveAll themselves, because
// constructors of other modules can run earlier and may already lock or write.
[[gnu::constructor]] void resolveAtLoad() { resolveAll(); }

// Notes the call whether or not it would really block, and whatever descriptor or duration it has.
// On threads that are not being counted this does nothing.
void blockingCall() noexcept
{
    testing_support::noteRealtimeEvent (RealtimeEvent::blockingCall);
}
} // namespace

//==============================================================================
// Every module of the process (the plug-in's included) calls these instead of the C library's.
extern "C"
{
// Tries the mutex first on a counted thread, since a plain lock would not tell whether it had to
// wait. A free mutex gives one lock event; a held one gives one lockWait event and then the real,
// waiting call. Other threads, and locks taken inside the event hook, go straight to the real
// function.
int pthread_mutex_lock (pthread_mutex_t* m)
{
    resolveAll();

    if (testing_support::isCountingRealtimeEvents())
    {
        const int r = realTrylock (m);

        if (r == 0)
        {
            // The try has already taken the mutex, so this path must return here; going on to
            // realLock would lock it a second time.
            testing_support::noteRealtimeEvent (RealtimeEvent::lock);
            return 0;
        }

        if (r == EBUSY)
            testing_support::noteRealtimeEvent (RealtimeEvent::lockWait);
    }

    // Also reached when the try failed with some other error. No event is noted then, and the
    // caller gets the real function's own result.
    return realLock (m);
}

ssize_t write (int fd, const void* data, size_t size)
{
    resolveAll();
    // Noted before the real call, so that errno is left as the real call sets it and not as the
    // hook's work might. The other wrappers keep the same order.
    blockingCall();
    return realWrite (fd, data, size);
}

ssize_t read (int fd, void* data, size_t size)
{
    resolveAll();
    blockingCall();
    return realRead (fd, data, size);
}

int nanosleep (const timespec* t, timespec* rest)
{
    resolveAll();
    blockingCall();
    return realNanosleep (t, rest);
}

int clock_nanosleep (clockid_t c, int flags, const timespec* t, timespec* rest)
{
    resolveAll();
    blockingCall();
    return realClockNanosleep (c, flags, t, rest);
}

int usleep (useconds_t us)
{
    resolveAll();
    blockingCall();
    return realUsleep (us);
}
}

//==============================================================================
namespace
{
// The function symbols of a shared library (its full symbol table, local ones included), by
// their offset from the library's load address.
struct Symbols
{
    struct Entry
    {
        std::uint64_t start, size;
        std::string name;
    };

    std::vector<Entry> entries;

    // Reads the whole file into memory and copies out the names, so nothing points into the buffer
    // afterwards. If the file cannot be read or is not a 64-bit ELF file, entries stays empty and
    // find returns null for every offset.
    explicit Symbols (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary);
        std::vector<char> file ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());

        if (file.size() < sizeof (Elf64_Ehdr))
            return;

        const auto& header = *reinterpret_cast<const Elf64_Ehdr*> (file.data());

        if (std::memcmp (header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
            || header.e_shoff + (std::uint64_t) header.e_shnum * sizeof (Elf64_Shdr) > file.size())
            return;

        const auto* sections = reinterpret_cast<const Elf64_Shdr*> (file.data() + header.e_shoff);

        for (int i = 0; i < header.e_shnum; ++i)
        {
            const auto& s = sections[i];

            if (s.sh_type != SHT_SYMTAB || s.sh_link >= header.e_shnum)
                continue;

            // In a symbol table section, sh_link is the index of the string table holding its
            // names; st_name is an offset into that table.
            const auto& strings = sections[s.sh_link];
            const auto count = s.sh_size / sizeof (Elf64_Sym);
            const auto* syms = reinterpret_cast<const Elf64_Sym*> (file.data() + s.sh_offset);

            for (std::uint64_t k = 0; k < count; ++k)
                if (ELF64_ST_TYPE (syms[k].st_info) == STT_FUNC && syms[k].st_value != 0)
                    entries.push_back ({ syms[k].st_value, syms[k].st_size,
                                         std::string (file.data() + strings.sh_offset + syms[k].st_name) });
        }

        // find does a binary search, so the entries must be ordered by start.
        std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.start < b.start; });
    }

    const std::string* find (std::uint64_t offset) const
    {
        // Finds the first function starting after the offset, then steps back one. With functions
        // at 0x100 (size 0x20) and 0x200, offset 0x110 steps back to 0x100 and lies below 0x120,
        // so it matches; 0x130 falls in the gap and gives null. A symbol of size 0 covers one
        // byte.
        auto it = std::upper_bound (entries.begin(), entries.end(), offset,
                                    [] (std::uint64_t o, const Entry& e) { return o < e.start; });

        if (it == entries.begin())
            return nullptr;

        --it;
        return offset < it->start + std::max<std::uint64_t> (it->size, 1) ? &it->name : nullptr;
    }
};

std::string demangle (const std::string& name)
{
    int status = 0;
    // The demangler returns a malloc'd buffer, hence std::free as the deleter. A name that is not
    // a mangled C++ one, such as a C function's, sets a non-zero status and is returned unchanged.
    std::unique_ptr<char, void (*) (void*)> text (abi::__cxa_demangle (name.c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 && text != nullptr ? std::string (text.get()) : name;
}

// The qualified name of a demangled function, without return type and parameters.
std::string qualifiedName (std::string text)
{
    for (const std::string anon = "(anonymous namespace)"; ;)
    {
        // The parentheses of an anonymous namespace would otherwise be taken for the start of the
        // parameter list, and its space for the end of the return type.
        const auto at = text.find (anon);
        if (at == std::string::npos)
            break;
        text.replace (at, anon.size(), "anon");
    }

    int depth = 0;
    std::size_t end = text.size(), lastSpace = std::string::npos;

    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Spaces and parentheses within template arguments are skipped by tracking the angle
        // brackets. For "void ns::Box<int>::put(int, float)" the last space is at 4 and the scan
        // stops at the parenthesis, leaving "ns::Box<int>::put".
        const char c = text[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (depth == 0 && c == ' ') lastSpace = i;
        else if (depth == 0 && c == '(' && text.compare (i, 2, "()") != 0) { end = i; break; }
    }

    const auto start = lastSpace == std::string::npos || lastSpace > end ? 0 : lastSpace + 1;
    return text.substr (start, end - start);
}

// Functions of the plug-in binary that are not the plug-in's own: JUCE (the format wrappers
// are in its namespace), the format SDKs, the C++ library and the entry points.
bool isOurs (const std::string& qualified)
{
    static const char* const notOurs[] = { "juce::", "Steinberg::", "VST3::", "std::", "__gnu_cxx::", "__cxx",
                                           "lv2", "LV2", "GetPluginFactory", "ModuleEntry", "ModuleExit",
                                           "InitModule", "DeinitModule", "_", "operator new", "operator delete" };

    for (auto* prefix : notOurs)
        if (qualified.rfind (prefix, 0) == 0)
            return false;

    return ! qualified.empty();
}

std::string kindName (RealtimeEvent k)
{
    switch (k)
    {
        case RealtimeEvent::allocation:   return "allocation";
        case RealtimeEvent::free:         return "free";
        case RealtimeEvent::lock:         return "lock";
        case RealtimeEvent::lockWait:     return "lock wait";
        case RealtimeEvent::blockingCall: return "blocking call";
    }

    return {};
}

void warmUp()
{
    // The first backtrace loads the unwinder, which allocates: done before recording.
    void* frames[4];
    backtrace (frames, 4);
    gNumRecords = 0;
    gDropped = 0;
    // Installed last, once the unwinder is loaded and the store is empty, so recording starts from
    // index 0.
    testing_support::setRealtimeEventHook (recordEvent);
}

int warmedUp()
{
    warmUp();
    return 0;
}
} // namespace

namespace realtime_probe
{
// The comma expression runs warmedUp before the counter is made. Counting is therefore still off,
// unless an outer counter is alive, while the first backtrace allocates.
ScopedRecording::ScopedRecording()
    : counter ((warmedUp(), testing_support::ScopedAllocationCounter()))
{
}

ScopedRecording::~ScopedRecording()
{
    // Runs before the counter member is destroyed, so recording stops first and the thread's
    // counting state is restored after it.
    testing_support::setRealtimeEventHook (nullptr);
}

Report reportOfLastRecording (const std::string& binary)
{
    Report result;
    const Symbols symbols (binary);

    for (std::size_t i = 0; i < gNumRecords; ++i)
    {
        const auto& r = gRecords[i];
        bool inPlugin = false, ours = false;
        std::string stack;

        // Walks from the innermost frame outwards and stops at the first one of ours. An
        // allocation made in the C++ library or JUCE on behalf of our code is thus still ours, and
        // the printed stack ends at the function responsible.
        for (int f = 0; f < r.depth && ! ours; ++f)
        {
            Dl_info info {};
            // A return address can already belong to the next function when the call was the last
            // instruction of its own.
            const auto pc = (char*) r.frames[f] - 1;   // inside the call, not after it

            // Paths are compared as text, so binary must be spelled as the loader reports it,
            // which is how binaryHolding returns it.
            if (dladdr (pc, &info) == 0 || info.dli_fname == nullptr || binary != info.dli_fname)
            {
                stack += "  [" + std::string (info.dli_fname != nullptr ? info.dli_fname : "?") + "] "
                         + (info.dli_sname != nullptr ? demangle (info.dli_sname) : std::string ("?")) + "\n";
                continue;
            }

            inPlugin = true;
            // Symbol values in a shared library are relative to its load address, so the base is
            // subtracted before the lookup.
            const auto* name = symbols.find ((std::uint64_t) (pc - (char*) info.dli_fbase));
            const auto text = name != nullptr ? demangle (*name) : std::string ("?");
            stack += "  " + text + "\n";
            // A frame in the plug-in without a known symbol is not ours, but inPlugin is already
            // set, so the event counts as the wrapper's at least.
            ours = name != nullptr && isOurs (qualifiedName (text));
        }

        const auto origin = ours ? Origin::ours : inPlugin ? Origin::wrapper : Origin::host;
        auto& c = result.byOrigin[(size_t) origin];

        switch (r.kind)
        {
            case RealtimeEvent::allocation:   ++c.allocations; break;
            case RealtimeEvent::free:         ++c.frees; break;
            case RealtimeEvent::lock:         ++c.locks; break;
            case RealtimeEvent::lockWait:     ++c.lockWaits; break;
            case RealtimeEvent::blockingCall: ++c.blockingCalls; break;
        }

        auto& first = origin == Origin::ours ? result.firstOfOurs : result.firstOfWrapper;
        if (origin != Origin::host && first.empty())
            first = kindName (r.kind) + ":\n" + stack;
    }

    // Events beyond the storage are counted as ours: nothing may hide there.
    result.byOrigin[(size_t) Origin::ours].allocations += gDropped;
    return result;
}

// Takes the first loaded module whose path contains the given part, so the plug-in must be loaded
// already. The lambda has to convert to a plain function pointer and can capture nothing, so its
// state travels through the data pointer; returning 1 ends the iteration.
std::string binaryHolding (const char* bundlePathPart)
{
    struct Search
    {
        const char* part;
        std::string found;
    } search { bundlePathPart, {} };

    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data)
    {
        auto& s = *static_cast<Search*> (data);

        if (info->dlpi_name != nullptr && std::strstr (info->dlpi_name, s.part) != nullptr)
        {
            s.found = info->dlpi_name;
            return 1;
        }

        return 0;
    }, &search);

    return search.found;
}
} // namespace realtime_probe
