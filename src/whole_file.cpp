// Every file that a program writes is there whole or not at all, and no
// one else's file is written through it. It is written under a name of its
// own, made anew beside its place, so that no link and no other run's file
// is ever opened for it, and then renamed into place, which a reader sees at
// once: the old file whole until then, the new one whole after. Whatever
// stops the write on the way (a full disk, a file-size limit, an interrupt
// or a request to end) leaves the old file as it was and takes the
// temporary away.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include "gridcheck.h"

// The few calls on descriptors, in each system's own names. Windows has no
// links to follow, and opens every descriptor here as bytes.
#if defined(_WIN32)
// The two calls of the system's own that a rename over a file takes there,
// declared as its headers declare them: those headers would also define
// words such as near and far as macros for every unit after this one in a
// single source.
extern "C" __declspec(dllimport) int __stdcall MoveFileExA(const char *from, const char *to, unsigned long flags);
extern "C" __declspec(dllimport) unsigned long __stdcall GetLastError();
constexpr unsigned long MOVE_REPLACING_A_FILE = 0x1;
constexpr unsigned long ACCESS_DENIED = 5;
constexpr int NEW_FILE_FLAGS = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY;
constexpr int NO_LINK = 0;
constexpr int THROUGH_LINKS = 0;
static int open_file(const char *path, int flags, int mode)
{
	return _open(path, flags, mode);
}
static int open_to_write(const char *path, int follow)
{
	return _open(path, _O_WRONLY | _O_BINARY | follow);
}
static void close_file(int fd)
{
	_close(fd);
}
static void remove_file(const char *path)
{
	_unlink(path);
}
static FILE *stream_of(int fd)
{
	return _fdopen(fd, "wb");
}
static unsigned long process_id()
{
	return static_cast<unsigned long>(_getpid());
}
static int look_at(const char *path, struct stat *place)
{
	return stat(path, place);
}
#else
constexpr int NEW_FILE_FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
constexpr int NO_LINK = O_NOFOLLOW;
constexpr int THROUGH_LINKS = 0;
static int open_file(const char *path, int flags, int mode)
{
	return open(path, flags, mode);
}
static int open_to_write(const char *path, int follow)
{
	return open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY | follow);
}
static void close_file(int fd)
{
	close(fd);
}
static void remove_file(const char *path)
{
	unlink(path);
}
static FILE *stream_of(int fd)
{
	return fdopen(fd, "wb");
}
static unsigned long process_id()
{
	return static_cast<unsigned long>(getpid());
}
// What stands at the name itself, a link not followed.
static int look_at(const char *path, struct stat *place)
{
	return lstat(path, place);
}
#endif

// The temporary's name is the file's own, hidden, with a part that no other
// run picks: a tool that lists the folder passes over it.
static const char TEMPORARY_MARK[] = ".part";
constexpr int UNIQUE_DIGITS = 8;
constexpr int NAME_TRIES = 64;
// As a plain fopen makes a file: the mask of the process takes what it
// should not give.
constexpr int NEW_FILE_MODE = 0666;
// The signals on which a judge or a person ends a program, and on which a
// write beyond the file-size limit would end it unasked.
static const int ENDING_SIGNALS[] = {
	SIGINT, SIGTERM,
#if defined(SIGHUP)
	SIGHUP,
#endif
};

static char temporary_path[PATH_ROOM];
static volatile sig_atomic_t temporary_made;
using signal_handler = void (*)(int);
static signal_handler kept_handlers[sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0]];
#if defined(SIGXFSZ)
static signal_handler kept_size_handler;
#endif

// Takes the temporary away and ends as the signal would have ended the
// program. Only calls that are safe within a handler are made here.
static void end_on_signal(int sig)
{
	if (temporary_made)
		remove_file(temporary_path);
	signal(sig, SIG_DFL);
	raise(sig);
}

// A signal that the program was started to ignore, as nohup ignores a
// hangup, stays ignored: it ends nothing, and leaves no temporary.
static void guard_temporary()
{
	for (size_t i = 0; i < sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0]; ++i) {
		kept_handlers[i] = signal(ENDING_SIGNALS[i], end_on_signal);
		if (kept_handlers[i] == SIG_IGN)
			signal(ENDING_SIGNALS[i], SIG_IGN);
	}
#if defined(SIGXFSZ)
	// Past the file-size limit the write fails, and the temporary is taken away.
	kept_size_handler = signal(SIGXFSZ, SIG_IGN);
#endif
}

static void release_temporary()
{
	temporary_made = 0;
	for (size_t i = 0; i < sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0]; ++i)
		signal(ENDING_SIGNALS[i], kept_handlers[i]);
#if defined(SIGXFSZ)
	signal(SIGXFSZ, kept_size_handler);
#endif
}

// A part of the name that differs from run to run and from try to try.
static unsigned long unique_part(int attempt)
{
	const unsigned long process = process_id();
	const unsigned long now = static_cast<unsigned long>(time(nullptr));
	const unsigned long clock_ticks = static_cast<unsigned long>(clock());
	return (process * 2654435761UL) ^ (now * 40503UL) ^ (clock_ticks << 7) ^ static_cast<unsigned long>(attempt);
}

// Where path's folder ends, so that the temporary stands in the same folder:
// a rename is whole only within one file system.
static size_t folder_length(const char *path)
{
	const char *slash = strrchr(path, '/');
#if defined(_WIN32)
	const char *backslash = strrchr(path, '\\');
	if (backslash != nullptr && (slash == nullptr || backslash > slash))
		slash = backslash;
#endif
	return slash == nullptr ? 0 : static_cast<size_t>(slash - path) + 1;
}

static bool name_temporary(const char *path, int attempt)
{
	const size_t folder_len = folder_length(path);
	const int len = snprintf(temporary_path, sizeof temporary_path, "%.*s.%s.%0*lx%s", static_cast<int>(folder_len),
	                         path, path + folder_len, UNIQUE_DIGITS, unique_part(attempt) & 0xffffffffUL,
	                         TEMPORARY_MARK);
	return len >= 0 && static_cast<size_t>(len) < sizeof temporary_path;
}

// Makes the temporary, a file that was not there before under that name, so
// that nothing at the name, a link least of all, is opened. -1 and errno set
// where it cannot be made.
static int make_temporary(const char *path)
{
	guard_temporary();
	for (int attempt = 0; attempt < NAME_TRIES; ++attempt) {
		if (!name_temporary(path, attempt)) {
			errno = ENAMETOOLONG;
			break;
		}
		const int fd = open_file(temporary_path, NEW_FILE_FLAGS, NEW_FILE_MODE);
		if (fd >= 0) {
			temporary_made = 1;
			return fd;
		}
		if (errno != EEXIST)
			break;
	}
	const int error = errno;
	release_temporary();
	errno = error;
	return -1;
}

// Writes the stream through the writer and closes it; 0, or why not.
static int write_and_close(FILE *stream, file_writer write, const void *what)
{
	errno = 0;
	const bool written = write(stream, what) && fflush(stream) == 0 && !ferror(stream);
	int error = errno != 0 ? errno : EIO;
	if (fclose(stream) != 0 && written)
		error = errno != 0 ? errno : EIO;
	else if (written)
		error = 0;
	return error;
}

// Writes through the descriptor, as a stream, and closes it; 0, or why not.
static int write_descriptor(int fd, file_writer write, const void *what)
{
	FILE *stream = stream_of(fd);
	if (stream == nullptr) {
		const int error = errno;
		close_file(fd);
		return error;
	}
	return write_and_close(stream, write, what);
}

static int move_into_place(const char *path)
{
#if defined(_WIN32)
	// Windows's own rename will not take the place of a file that is there.
	if (MoveFileExA(temporary_path, path, MOVE_REPLACING_A_FILE) == 0)
		return GetLastError() == ACCESS_DENIED ? EACCES : EIO;
	return 0;
#else
	return rename(temporary_path, path) == 0 ? 0 : errno;
#endif
}

static int write_through_temporary(const char *path, file_writer write, const void *what)
{
	const int fd = make_temporary(path);
	if (fd < 0)
		return errno;
	int error = write_descriptor(fd, write, what);
	if (error == 0)
		error = move_into_place(path);
	if (error != 0)
		remove_file(temporary_path);
	release_temporary();
	return error;
}

// A device or a pipe has no content to keep whole, and a rename would put a
// plain file in its place for the whole system: it is written as it stands.
static bool is_special(const struct stat &place)
{
	return !S_ISREG(place.st_mode) && !S_ISDIR(place.st_mode)
#if defined(S_ISLNK)
	       && !S_ISLNK(place.st_mode)
#endif
	    ;
}

static int write_as_it_stands(const char *path, file_writer write, const void *what,
                              int follow)
{
	const int fd = open_to_write(path, follow);
	return fd < 0 ? errno : write_descriptor(fd, write, what);
}

#if defined(_WIN32)
// Windows has no links to follow here.
static bool is_link(const struct stat &)
{
	return false;
}
static bool names_a_descriptor(const char *)
{
	return false;
}
#else
static bool is_link(const struct stat &place)
{
	return S_ISLNK(place.st_mode);
}

// As many links as the system itself follows in one path.
constexpr int LINKS_FOLLOWED_MAX = 40;
// Where the system keeps the links that stand for a program's own descriptors.
static const char *const DESCRIPTOR_FOLDERS[] = {"/proc/", "/dev/fd/"};

static bool is_descriptor_path(const char *path)
{
	for (const char *folder : DESCRIPTOR_FOLDERS)
		if (strncmp(path, folder, strlen(folder)) == 0)
			return true;
	return false;
}

// Whether the link at path leads, link by link, into the links that stand
// for the program's own descriptors, as /dev/stdout does.
static bool names_a_descriptor(const char *path)
{
	char link[PATH_ROOM];
	char target[PATH_ROOM];
	snprintf(link, sizeof link, "%s", path);
	for (int followed = 0; followed < LINKS_FOLLOWED_MAX; ++followed) {
		const ssize_t len = readlink(link, target, sizeof target - 1);
		if (len < 0)
			return false;
		target[len] = '\0';
		if (is_descriptor_path(target))
			return true;
		const size_t folder_len = target[0] == '/' ? 0 : folder_length(link);
		char next[PATH_ROOM];
		const int next_len = snprintf(next, sizeof next, "%.*s%s", static_cast<int>(folder_len), link, target);
		if (next_len < 0 || static_cast<size_t>(next_len) >= sizeof next)
			return false;
		memcpy(link, next, static_cast<size_t>(next_len) + 1);
	}
	return false;
}
#endif

// What stands at the name decides how it is written. A folder is refused
// before anything is made beside it. A link there is replaced, and what it
// leads to is left as it was, but for a link of the caller's own naming
// that leads to a device or a pipe, or to one of the program's descriptors
// (/dev/stdout names one): that is written through, as the caller asked,
// and a link that the whole system shares, such as /dev/stdout, is never
// replaced.
int write_whole_file(const char *path, bool follow_links, file_writer write, const void *what)
{
	struct stat place;
	if (look_at(path, &place) != 0)
		return write_through_temporary(path, write, what);
	if (S_ISDIR(place.st_mode))
		return EISDIR;
	if (is_special(place))
		return write_as_it_stands(path, write, what, NO_LINK);
	if (follow_links && is_link(place)) {
		struct stat target;
		const bool leads_somewhere = stat(path, &target) == 0;
		if (names_a_descriptor(path))
			return write_as_it_stands(path, write, what,
			                          THROUGH_LINKS | (leads_somewhere && S_ISREG(target.st_mode) ? O_TRUNC : 0));
		if (leads_somewhere && is_special(target))
			return write_as_it_stands(path, write, what, THROUGH_LINKS);
	}
	return write_through_temporary(path, write, what);
}
