// A file written whole at a path that the caller was handed, as it was
// handed: a device or a pipe that a link there leads to is written as it
// stands, as a caller that names /dev/stdout asks.
#include "gridcheck.h"

int write_named_file(const char *path, file_writer write, const void *what)
{
	return write_whole_file(path, true, write, what);
}
