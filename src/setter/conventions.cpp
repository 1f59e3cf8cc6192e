// The conventions of a command line that no judge fixes, which the setter's
// programs keep: options as "--name value" or "--name=value", --help and
// --version, each answered on standard output, and a file of their own never
// the one that standard output goes to.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "gridcheck_version.h"
#include "setter.h"

namespace setter {

// A reader that has gone away or a full disk is said by the status alone,
// which is all that is left to say it with.
[[noreturn]] static void end_answer()
{
	exit(fflush(stdout) == 0 && !ferror(stdout) ? EXIT_SUCCESS : EXIT_FAILURE);
}

void show_help(const char *help)
{
	fputs(help, stdout);
	end_answer();
}

void show_version(const char *program)
{
	printf("%s %s\n", program, GRIDCHECK_VERSION);
	end_answer();
}

static int option_id_of(const option_form *options, int count, const char *arg, size_t name_len)
{
	for (int id = 0; id < count; ++id)
		if (strlen(options[id].name) == name_len && strncmp(arg, options[id].name, name_len) == 0)
			return id;
	fail("Unknown option '%s'", arg);
}

int take_option(const option_form *options, int count, const char **values, int argc, char **argv, int at)
{
	const char *arg = argv[at];
	const char *equals = strchr(arg, '=');
	const size_t name_len = equals != nullptr ? static_cast<size_t>(equals - arg) : strlen(arg);
	const int id = option_id_of(options, count, arg, name_len);
	const option_form &option = options[id];
	if (values[id] != nullptr)
		fail("The option %s is given twice", option.name);
	if (option.value == nullptr) {
		if (equals != nullptr)
			fail("The option %s takes no value", option.name);
		values[id] = "";
		return at;
	}
	if (equals != nullptr) {
		values[id] = equals + 1;
		return at;
	}
	if (at + 1 >= argc)
		fail("The option %s needs a value", option.name);
	values[id] = argv[at + 1];
	return at + 1;
}

// Windows tells no file's identity through fstat, and there the question is
// not asked.
bool names_standard_output(const char *file)
{
#if defined(_WIN32)
	(void)file;
	return false;
#else
	struct stat out;
	struct stat named;
	return fstat(fileno(stdout), &out) == 0 && !S_ISCHR(out.st_mode) && stat(file, &named) == 0 &&
	       named.st_dev == out.st_dev && named.st_ino == out.st_ino;
#endif
}

} // namespace setter
