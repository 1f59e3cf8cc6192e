// The front ends as the end-to-end tests run them: every form the kit hands
// out of each (the program CMake builds, the single-file source compiled
// alone with each compiler, the Kattis folder built by its own script, the
// static CMS checker, a Windows build under wine), and how a test runs one.
#ifndef GRIDCHECK_FRONT_VARIANTS_H
#define GRIDCHECK_FRONT_VARIANTS_H

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "harness.h"

namespace front_variants {

enum class Front { gridcheck, kattis, input_validator, testlib, testlib_validator, cms, tps, visualizer, input_visualizer };

inline const char *program_name(Front front)
{
	switch (front) {
	case Front::gridcheck:
		return "gridcheck";
	case Front::kattis:
		return "gridcheck-validator";
	case Front::input_validator:
		return "gridcheck-input-validator";
	case Front::testlib:
		return "gridcheck-testlib";
	case Front::testlib_validator:
		return "gridcheck-testlib-validator";
	case Front::cms:
		return "gridcheck-cms";
	case Front::tps:
		return "gridcheck-tps";
	case Front::visualizer:
		return "gridcheck-visualizer";
	case Front::input_visualizer:
		break;
	}
	return "gridcheck-input-visualizer";
}

// One form of a front end, and the program that runs it: directly, or, for a
// Windows build, under the wine given.
struct Variant {
	Front front;
	std::string label;
	std::string program;
	std::string wine = "";
};

inline std::vector<Variant> variants_of(Front front)
{
	std::string name = program_name(front);
	std::vector<Variant> variants = {{front, "cmake", build_dir() + "/" + name}};
	if (front == Front::gridcheck)
		return variants;
	for (const std::string &compiler : split(GRIDCHECK_SINGLE_COMPILERS, ','))
		variants.push_back({front, compiler, std::string(GRIDCHECK_SINGLE_DIR) + "/" + compiler + "/" + name});
	if (front == Front::kattis)
		variants.push_back({front, "kit", std::string(GRIDCHECK_KIT_BUILT_DIR) + "/output_validator/run"});
	if (front == Front::input_validator)
		variants.push_back({front, "kit", std::string(GRIDCHECK_KIT_BUILT_DIR) + "/input_validator/run"});
	if (front == Front::visualizer)
		variants.push_back({front, "kit", std::string(GRIDCHECK_KIT_BUILT_DIR) + "/output_visualizer/run"});
	if (front == Front::input_visualizer)
		variants.push_back({front, "kit", std::string(GRIDCHECK_KIT_BUILT_DIR) + "/input_visualizer/run"});
	if (front == Front::cms)
		variants.push_back({front, "kit", std::string(GRIDCHECK_KIT_DIR) + "/cms/checker"});
#ifdef GRIDCHECK_WINE
	// Polygon and Codeforces build the testlib sources on Windows, a CMS or
	// TPS checker may be built there too, and a judge host on Windows builds
	// the Kattis output visualizer.
	if (front == Front::testlib || front == Front::testlib_validator || front == Front::cms || front == Front::tps ||
	    front == Front::visualizer)
		variants.push_back({front, "mingw", std::string(GRIDCHECK_SINGLE_DIR) + "/mingw/" + name + ".exe",
		                    GRIDCHECK_WINE});
#endif
	return variants;
}

inline std::string replace_all(std::string s, const std::string &from, const std::string &to)
{
	for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
		s.replace(at, from.size(), to);
	return s;
}

inline void PrintTo(const Variant &v, std::ostream *os) { *os << program_name(v.front) << " (" << v.label << ")"; }

// Windows ends its text-mode lines in a carriage return and a line feed.
inline std::string unix_lines(const std::string &text)
{
	return replace_all(text, "\r\n", "\n");
}

// The command line that runs a variant with the arguments, under the
// commands in wrapper (a tracer, another user), which come before the
// program and before wine, and under wine for a Windows build.
inline std::vector<std::string> variant_argv(const Variant &v, const std::vector<std::string> &args,
                                             const std::vector<std::string> &wrapper = {})
{
	std::vector<std::string> argv = wrapper;
	if (!v.wine.empty()) {
		setenv("WINEDEBUG", "-all", 1);
		argv.push_back(v.wine);
	}
	argv.push_back(v.program);
	argv.insert(argv.end(), args.begin(), args.end());
	return argv;
}

// A run of the variant, its streams' lines ended as on the other builds.
inline RunResult in_unix_lines(const Variant &v, RunResult run)
{
	if (!v.wine.empty()) {
		run.out = unix_lines(run.out);
		run.err = unix_lines(run.err);
	}
	return run;
}

// Runs the variant with args, standard input read from stdin_path, in the
// working folder cwd where one is given, under the commands in wrapper.
inline RunResult run_variant(const Variant &v, const std::vector<std::string> &args, const std::string &stdin_path,
                             const std::string &cwd = "", const std::vector<std::string> &wrapper = {})
{
	const std::vector<std::string> argv = variant_argv(v, args, wrapper);
	return in_unix_lines(v, cwd.empty() ? run_program(argv[0], argv, stdin_path)
	                                    : run_program_in(cwd, argv[0], argv, stdin_path));
}

// A short name for test listings: the program without the project's prefix.
inline std::string short_name(const Variant &v)
{
	std::string name = program_name(v.front);
	const std::string prefix = "gridcheck-";
	if (name.rfind(prefix, 0) == 0)
		name = name.substr(prefix.size());
	return replace_all(name + "_" + v.label, "-", "_");
}

// One row of a table of cases, run on one form of its front end. A row has a
// name, which tells its case apart where a run of it fails.
template <typename Row> struct RowOnVariant {
	const Row *row;
	Variant variant;
};

template <typename Row> void PrintTo(const RowOnVariant<Row> &c, std::ostream *os)
{
	PrintTo(c.variant, os);
	*os << " " << c.row->name;
}

// A short name for test listings: the variant's, then the row's.
template <typename Row> std::string short_name(const RowOnVariant<Row> &c)
{
	return short_name(c.variant) + "_" + c.row->name;
}

// The commands that run a program under strace, its children followed and
// its own trace thrown away, with the options given: the faults that strace
// puts in. LeakSanitizer cannot look at a process that a tracer holds, so a
// sanitized build checks all else but leaks there.
inline std::vector<std::string> under_strace(const std::vector<std::string> &options)
{
	const char *asan = getenv("ASAN_OPTIONS");
	std::vector<std::string> wrapper = {"/usr/bin/env",
	                                    std::string("ASAN_OPTIONS=") + (asan == nullptr ? "" : asan) + ":detect_leaks=0",
	                                    on_path("strace"), "-f", "-o", "/dev/null"};
	wrapper.insert(wrapper.end(), options.begin(), options.end());
	return wrapper;
}

} // namespace front_variants

#endif
