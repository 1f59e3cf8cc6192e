// Loaded before the C library into a program under test, this puts a named
// pipe in the place of a plain file at the moment the program opens it, as
// someone could do between the program's look at the file and its open: a
// file whose name holds SWAPPED_MARK is replaced, at its first open, by a
// pipe that no one writes to. A program that opens without waiting and then
// looks at what it opened goes on; one that trusts its earlier look waits.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char SWAPPED_MARK[] = "swapped-for-a-pipe";

void swap_for_pipe(const char *path)
{
	struct stat status;
	if (path == nullptr || strstr(path, SWAPPED_MARK) == nullptr || lstat(path, &status) != 0 ||
	    !S_ISREG(status.st_mode))
		return;
	const std::string pipe = std::string(path) + ".pipe";
	if (mkfifo(pipe.c_str(), 0600) == 0)
		rename(pipe.c_str(), path);
}

template <typename Function> Function next_definition(const char *name)
{
	return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

mode_t mode_of(int flags, va_list args)
{
	return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
	va_list args;
	va_start(args, flags);
	const mode_t mode = mode_of(flags, args);
	va_end(args);
	swap_for_pipe(path);
	return next_definition<int (*)(const char *, int, ...)>("open")(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
	va_list args;
	va_start(args, flags);
	const mode_t mode = mode_of(flags, args);
	va_end(args);
	swap_for_pipe(path);
	return next_definition<int (*)(const char *, int, ...)>("open64")(path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...)
{
	va_list args;
	va_start(args, flags);
	const mode_t mode = mode_of(flags, args);
	va_end(args);
	swap_for_pipe(path);
	return next_definition<int (*)(int, const char *, int, ...)>("openat")(folder, path, flags, mode);
}

FILE *fopen(const char *path, const char *mode)
{
	swap_for_pipe(path);
	return next_definition<FILE *(*)(const char *, const char *)>("fopen")(path, mode);
}

FILE *fopen64(const char *path, const char *mode)
{
	swap_for_pipe(path);
	return next_definition<FILE *(*)(const char *, const char *)>("fopen64")(path, mode);
}

} // extern "C"
