// The page of a package's test data: one HTML file that lists every case,
// its size, its verdicts and whether its answer is unique, with the input
// visualizer's picture of the puzzle and its answer embedded in it, so that
// the page is one file to keep or send. It opens with an index of the cases
// at fault, each a link to its row, and each picture opens at its own size
// over the page. The cases' rows, and the index's entries, are written as
// they are checked to files without a name, each picture drawn straight into
// its row as base64; the page is put in place whole at the end, its summary
// first.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "setter.h"
#include "picture.h"

namespace setter {

// The name the page is put in place under.
static char page_folder[PATH_ROOM];
static char page_name[PATH_ROOM];
static const char *page_path;
static const char *page_dir;
static bool page_outputs;
static FILE *rows;
static FILE *index_entries;
static char failure[2 * PATH_ROOM + VERDICT_LINE_MAX];
static bool failed;
static int page_cases;
static int page_faults;

// The rows go into the page a buffer at a time.
constexpr size_t COPY_BUFFER_BYTES = 64 * 1024;
static unsigned char copy_buffer[COPY_BUFFER_BYTES];
// A picture goes into its row through a base64 writer over the rows' file.
static picture::byte_writer rows_out;
static picture::byte_writer picture_text;

// In the table a picture is fitted to a box, or, a strip, scrolls in it; the
// picture that a link names opens over the whole page at its own size, its
// rulers as the visualizer draws them, and a link under it leads back to its
// row. A fault is shown in the pictures' colour of a wrong digit.
static const char PAGE_STYLE[] =
    "body { font-family: sans-serif; margin: 1.5em; color: #111; }\n"
    "table { border-collapse: collapse; }\n"
    "th, td { border: 1px solid #bbb; padding: 0.4em 0.7em; text-align: left; vertical-align: top; }\n"
    "th { background: #eee; }\n"
    ".message { display: block; margin-top: 0.3em; font-family: monospace; white-space: pre-wrap; }\n"
    "div.picture { max-width: 40em; max-height: 40em; overflow: auto; }\n"
    "img.picture { display: block; }\n"
    "img.fit { max-width: 40em; max-height: 40em; width: auto; height: auto; }\n"
    "a.close { display: none; }\n"
    "div.picture:target { position: fixed; top: 0; left: 0; right: 0; bottom: 0; z-index: 1; max-width: none; "
    "max-height: none; margin: 0; padding: 1em; background: #fff; }\n"
    "div.picture:target img.picture { max-width: none; max-height: none; }\n"
    "div.picture:target a.close { display: block; margin-bottom: 1em; }\n";

static void write_fault_style(FILE *stream)
{
	const picture::rgb_colour &wrong = picture::SHARED_PALETTE[picture::COLOUR_WRONG];
	fprintf(stream,
	        "td.fault { background: #%02x%02x%02x; }\n#faults li { list-style: none; margin: 0.2em 0; padding-left: 0.5em; "
	        "border-left: 0.6em solid #%02x%02x%02x; }\n",
	        wrong.red, wrong.green, wrong.blue, wrong.red, wrong.green, wrong.blue);
}

// A grid much longer one way than the other is a strip, which, scaled to fit
// the page, would be too thin to read: it is shown at its own size in a box
// that scrolls.
constexpr int STRIP_RATIO = 2;

static bool grid_is_a_strip()
{
	return col_count > STRIP_RATIO * row_count || row_count > STRIP_RATIO * col_count;
}

// The first reason is kept: a later one follows from it.
static const char *keep_failure(const char *reason)
{
	if (!failed)
		snprintf(failure, sizeof failure, "%s", reason);
	failed = true;
	return failure;
}

static const char *fail_page(const char *what, int error)
{
	char reason[sizeof failure];
	snprintf(reason, sizeof reason, "Can't write the page %s/%s: %s%s", page_folder, page_name, what,
	         strerror(error != 0 ? error : EIO));
	return keep_failure(reason);
}

static bool fits(int written, size_t size)
{
	return written >= 0 && static_cast<size_t>(written) < size;
}

// The page's folder and name.
static bool split_path(const char *path)
{
	const char *slash = strrchr(path, '/');
	const char *name = slash != nullptr ? slash + 1 : path;
	const int folder_len = slash == nullptr ? 0 : slash == path ? 1 : static_cast<int>(slash - path);
	return fits(snprintf(page_folder, sizeof page_folder, "%.*s", folder_len, path), sizeof page_folder) &&
	       fits(snprintf(page_name, sizeof page_name, "%s", name), sizeof page_name) &&
	       (page_folder[0] != '\0' || fits(snprintf(page_folder, sizeof page_folder, "."), sizeof page_folder));
}

// Whether the page can be put in place is found before any case is checked,
// by writing it as it will be written at the end through a writer that stops
// before its first byte: the temporary beside the page is made and taken
// away again, and an old page is left as it was. A device or a pipe in the
// page's place is left alone until the end, since opening it would take the
// reader that the page is for.
static bool page_reached;

static bool stop_before_the_page(FILE *, const void *)
{
	page_reached = true;
	return false;
}

static int page_refusal()
{
	struct stat place;
	if (stat(page_path, &place) == 0 && !S_ISREG(place.st_mode) && !S_ISDIR(place.st_mode))
		return 0;
	page_reached = false;
	const int error = write_named_file(page_path, stop_before_the_page, nullptr);
	return page_reached ? 0 : error;
}

const char *begin_page(const char *path, const char *shown_dir, bool outputs)
{
	page_dir = shown_dir;
	page_outputs = outputs;
	page_path = path;
	if (!split_path(path))
		return fail_page("", ENAMETOOLONG);
	if (page_name[0] == '\0')
		return fail_page("", EISDIR);
	const int refusal = page_refusal();
	if (refusal != 0)
		return fail_page("", refusal);
	rows = tmpfile();
	index_entries = tmpfile();
	if (rows == nullptr || index_entries == nullptr)
		return fail_page("no room for its rows: ", errno);
	return nullptr;
}

static void write_text(const char *text)
{
	write_xml_text(rows, text);
}

static void write_cell(const char *cls, const char *word, const char *message, bool fault)
{
	fprintf(rows, "<td class=\"%s%s\"><span class=\"verdict\">", cls, fault ? " fault" : "");
	write_text(word);
	fputs("</span>", rows);
	if (message[0] != '\0') {
		fputs("<span class=\"message\">", rows);
		write_text(message);
		fputs("</span>", rows);
	}
	fputs("</td>\n", rows);
}

// Draws the case's picture into its row, as a link that opens it at its own size.
static bool embed_picture(const case_report &report)
{
	fprintf(rows, "<div class=\"picture\" id=\"picture-%d\"><a class=\"close\" href=\"#case-%d\">back to the table</a>"
	        "<a class=\"open\" href=\"#picture-%d\"><img class=\"picture%s\" alt=\"",
	        page_cases, page_cases, page_cases, grid_is_a_strip() ? "" : " fit");
	write_text(report.name);
	fputs(": the puzzle with its answer\" src=\"data:image/svg+xml;base64,", rows);
	picture::start_stream_writer(rows_out, rows);
	picture::start_base64_writer(picture_text, rows_out);
	const picture::picture_plan plan = picture::testcase_plan(report.verdict, report.verdict_message);
	const bool embedded =
	    picture::write_svg(picture_text, plan) && picture::end_writer(picture_text) && picture::end_writer(rows_out);
	fprintf(rows, "\"></a></div><a class=\"full-size\" href=\"#picture-%d\">at full size</a>", page_cases);
	return embedded;
}

static const char *write_picture_cell(const case_report &report)
{
	fputs("<td class=\"picture\">", rows);
	if (!grids_read_whole(report.verdict)) {
		fputs("<span class=\"no-picture\">no picture: the checker read no whole answer to draw</span>", rows);
	} else if (!embed_picture(report)) {
		return fail_page("", errno);
	}
	fputs("</td>\n", rows);
	return nullptr;
}

// The index's entry of a case at fault: a link to its row, and each of its
// files at fault, by what its check found, in the order of the row's cells.
static void write_index_entry(const case_report &report)
{
	fprintf(index_entries, "<li><a href=\"#case-%d\">", page_cases);
	write_xml_text(index_entries, report.name);
	fputs("</a>:", index_entries);
	const char *separator = "";
	const struct {
		bool at_fault;
		const char *file;
		const char *word;
	} files[] = {{input_at_fault(report), "input", input_word(report.input)},
	             {answer_at_fault(report), "answer", answer_word(report.answer)},
	             {output_at_fault(report), "output", answer_word(report.output)}};
	for (const auto &file : files)
		if (file.at_fault) {
			fprintf(index_entries, "%s %s %s", separator, file.file, file.word);
			separator = ",";
		}
	fputs("</li>\n", index_entries);
}

const char *add_page_case(const case_report &report)
{
	if (failed)
		return failure;
	++page_cases;
	page_faults += has_fault(report);
	if (has_fault(report))
		write_index_entry(report);
	fprintf(rows, "<tr class=\"case\" id=\"case-%d\" data-fault=\"%s\">\n<td class=\"name\">", page_cases,
	        has_fault(report) ? "yes" : "no");
	write_text(report.name);
	fputs("</td>\n<td class=\"size\">", rows);
	if (report.rows > 0)
		fprintf(rows, "%d \u00d7 %d", report.rows, report.cols);
	else
		fputs(NOT_KNOWN, rows);
	fputs("</td>\n", rows);
	write_cell("input", input_word(report.input), report.input_message, input_at_fault(report));
	write_cell("unique", unique_word(report), "", false);
	write_cell("answer", answer_word(report.answer), report.answer_message, answer_at_fault(report));
	if (page_outputs)
		write_cell("output", answer_word(report.output), report.output_message, output_at_fault(report));
	if (write_picture_cell(report) != nullptr)
		return failure;
	fputs("</tr>\n", rows);
	return ferror(rows) || ferror(index_entries) ? fail_page("", errno) : nullptr;
}

static bool copy_whole(FILE *from, FILE *stream)
{
	rewind(from);
	size_t got;
	while ((got = fread(copy_buffer, 1, sizeof copy_buffer, from)) > 0)
		if (fwrite(copy_buffer, 1, got, stream) != got)
			return false;
	return !ferror(from);
}

static bool write_page(FILE *stream, const void *)
{
	fputs("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Test data of ", stream);
	write_xml_text(stream, page_dir);
	fprintf(stream, "</title>\n<style>\n%s", PAGE_STYLE);
	write_fault_style(stream);
	fputs("</style>\n</head>\n<body>\n<h1>Test data of <code>", stream);
	write_xml_text(stream, page_dir);
	fprintf(stream, "</code></h1>\n<p id=\"summary\" data-cases=\"%d\" data-faults=\"%d\">%d case%s, ", page_cases,
	        page_faults, page_cases, page_cases == 1 ? "" : "s");
	if (page_faults == 0)
		fputs("every input valid and every answer accepted", stream);
	else
		fprintf(stream, "%d with a fault", page_faults);
	fputs(".</p>\n", stream);
	if (page_faults > 0) {
		fputs("<h2>Cases at fault</h2>\n<ul id=\"faults\">\n", stream);
		if (!copy_whole(index_entries, stream))
			return false;
		fputs("</ul>\n", stream);
	}
	fputs("<table id=\"cases\">\n<thead><tr><th>case</th><th>size</th><th>input</th><th>unique</th><th>answer</th>",
	      stream);
	fputs(page_outputs ? "<th>output</th><th>picture</th></tr></thead>\n<tbody>\n"
	                   : "<th>picture</th></tr></thead>\n<tbody>\n",
	      stream);
	if (!copy_whole(rows, stream))
		return false;
	fputs("</tbody>\n</table>\n</body>\n</html>\n", stream);
	return ferror(stream) == 0;
}

const char *finish_page()
{
	if (failed)
		return failure;
	const int error = write_named_file(page_path, write_page, nullptr);
	fclose(rows);
	fclose(index_entries);
	rows = nullptr;
	index_entries = nullptr;
	return error != 0 ? fail_page("", error) : nullptr;
}

} // namespace setter
