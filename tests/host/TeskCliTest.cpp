/*
 * Runs the built tesk program as a child process and checks what a user would see: its exit
 * status, its printed lines and the files it writes. Tests build a command line and pass it to
 * RunTesk, then read the results back with Slurp, Lines or, for zip archives, linked::Entries. The
 * fixtures give each test a temporary folder to write in, while the sample inputs are read from
 * the source tree. Since a missing file reads as an empty string, tests generally check the exit
 * status or that the text is not empty before they compare contents.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/legacy/LegacyWriter.h"
#include "toolbox/core/CZip.h"

namespace {

// The outcome of one run. The status is the exit code, or -1 when the command could not be started
// or did not end by exiting; the output holds standard output and standard error together.
struct CommandResult {
  int status;
  std::string output;
};

// Runs the program through the shell and waits for it. The arguments are pasted in as they are, so
// spaces separate them and a path among them must hold no spaces or characters special to the
// shell.
CommandResult RunTesk(const std::string& arguments) {
  // Errors are sent into the same pipe as normal output, as popen captures standard output alone
  // and the failure tests look for messages in the captured text.
  std::string command = std::string(TESK_BINARY_DIR) + "/tesk " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  // Starts at -1, which matches none of the exit codes the tests expect, so a failed popen cannot
  // pass for a successful run.
  CommandResult run{-1, ""};
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
  // Closed after the read loop has reached the end of the output: closing earlier could break the
  // pipe while the program is still writing.
  int status = pclose(pipe);
  // pclose gives a wait status and not the exit code itself; exit code 2, for instance, commonly
  // arrives as 512. A process ended by a signal has no exit code to extract and gives -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(TeskCli, AnswersHelpVersionAndBadUsage) {
  CommandResult help = RunTesk("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Usage"), std::string::npos) << help.output;
  CommandResult version = RunTesk("--version");
  EXPECT_EQ(version.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(version.output.rfind("tesk ", 0), 0u) << version.output;
  // Status 2 stands for a command line that is wrong in itself, as opposed to 1 for a run that was
  // understood but failed.
  EXPECT_EQ(RunTesk("--no-such-option").status, 2);
}

// Runs without arguments, first from the test's own working directory and then from the root, so
// finding the component cannot depend on where the program is started.
TEST(TeskCli, LoadsTheComponentFromAnyDirectory) {
  CommandResult run = RunTesk("");
  EXPECT_EQ(run.status, 0) << run.output;
  std::string command = "cd / && " + std::string(TESK_BINARY_DIR) + "/tesk 2>&1";
  // This is the raw status from the shell. The && passes on a failed cd as well, so 0 means that
  // both steps succeeded.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

// Reads a whole file as bytes, without newline conversion, so that pictures and archives compare
// exactly. A file that cannot be opened gives an empty string and no error.
std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A script's answers, one a line.
std::vector<std::string> Lines(const std::string& output) {
  std::istringstream lines(output);
  std::vector<std::string> answers;
  // A newline at the end of the output adds no empty last element: "a\nb\n" gives two answers. The
  // tests rely on this when they compare the number of answers with the number of requests.
  for (std::string line; std::getline(lines, line);) answers.push_back(line);
  return answers;
}

// Gives each test a temporary folder of its own that goes away afterwards, along with the path of
// the sample document.
class TeskCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process use the same name in turn, which works because TearDown removes the folder between
    // them.
    fFolder = std::filesystem::temp_directory_path() / ("tesk-cli-" + std::to_string(getpid()));
    std::filesystem::create_directories(fFolder);
  }
  // Runs after a failed ASSERT too, since that leaves just the test body, so files from a failed
  // test do not reach the next one.
  void TearDown() override { std::filesystem::remove_all(fFolder); }
  // Builds a path and creates nothing, which lets tests name files and folders that are meant to
  // be missing.
  std::string In(const std::string& name) const { return (fFolder / name).string(); }

  std::filesystem::path fFolder;
  // Points into the source tree and is not a copy, so tests may use it as input but must not name
  // it as output.
  const std::string fTour = std::string(TESK_SOURCE_DIR) + "/samples/tour.html";
};

// Compares two exports with each other, one made directly and one made by way of a package. The
// sample itself is no reference, as an export need not repeat its source byte for byte.
TEST_F(TeskCommands, ConvertsThroughThePackageAndBack) {
  ASSERT_EQ(RunTesk("convert " + fTour + " " + In("direct.html")).status, 0);
  CommandResult toPackage = RunTesk("convert " + fTour + " " + In("tour.tesk"));
  ASSERT_EQ(toPackage.status, 0) << toPackage.output;
  // These four bytes begin the first entry of a zip archive, so the check shows the package is a
  // zip without opening it.
  EXPECT_EQ(Slurp(In("tour.tesk")).substr(0, 4), "PK\x03\x04");
  ASSERT_EQ(RunTesk("convert " + In("tour.tesk") + " " + In("back.html")).status, 0);
  EXPECT_EQ(Slurp(In("back.html")), Slurp(In("direct.html")));
}

// The two files come from separate processes, so anything that varies from run to run, such as a
// time or a random id, would show up as a difference.
TEST_F(TeskCommands, ExportsDocxThatIsTheSameEachTimeWhenDeterministic) {
  ASSERT_EQ(RunTesk("convert " + fTour + " " + In("a.docx") + " --deterministic").status, 0);
  ASSERT_EQ(RunTesk("convert " + fTour + " " + In("b.docx") + " --deterministic").status, 0);
  const std::string first = Slurp(In("a.docx"));
  EXPECT_EQ(first.substr(0, 4), "PK\x03\x04");
  // Entry names are stored uncompressed in a zip, so they can be found in the raw bytes even where
  // the contents are compressed.
  EXPECT_NE(first.find("word/document.xml"), std::string::npos);
  EXPECT_EQ(first, Slurp(In("b.docx")));
  // --pretty indents the parts' XML.
  ASSERT_EQ(RunTesk("convert " + fTour + " " + In("pretty.docx") + " --deterministic --pretty").status, 0);
  EXPECT_NE(Slurp(In("pretty.docx")), first);
}

TEST_F(TeskCommands, FailuresNameTheFileAndLeaveTheOutput) {
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before any command runs.
  std::ofstream(In("old.html")) << "old";
  // The space after \x04 is needed: a hex escape takes in as many hex digits as follow, and the b
  // of "broken" is one.
  std::ofstream(In("broken.tesk")) << "PK\x03\x04 broken";
  // One failing command, the exit code it must give and a piece of text its output must contain.
  struct Case {
    std::string arguments;
    int status;
    std::string named;
  } cases[] = {
      {"convert " + In("broken.tesk") + " " + In("old.html"), 1, "broken.tesk"},
      {"convert " + In("missing.html") + " " + In("old.html"), 1, "missing.html"},
      {"convert " + fTour + " " + In("old.txt"), 2, "old.txt"},
      {"convert " + fTour + " " + In("no/such/folder/out.docx"), 1, "out.docx"},
      // The toolbox's own errors read as sentences too.
      {"convert " + fTour + " " + In("no/such/folder/out.html"), 1, "out.html: The data could not be written."},
      {"convert " + In("missing.html") + " " + In("old.html"), 1, "missing.html: The file could not be found."},
  };
  for (const Case& c : cases) {
    CommandResult run = RunTesk(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.named), std::string::npos) << run.output;
  }
  // Checked once after the loop: several of the cases name this file as their output, and a single
  // one that truncated or replaced it would be noticed here.
  EXPECT_EQ(Slurp(In("old.html")), "old");
}

TEST_F(TeskCommands, OpensLegacyDocumentsAndTellsTheirLog) {
  // The legacy letter is built in memory by the test writer in little-endian order; the damaged
  // one further down uses the other byte order.
  std::ofstream(In("letter.doc"), std::ios::binary) << legacytest::Letter(legacytest::Order::kLittle);
  CommandResult converted = RunTesk("convert " + In("letter.doc") + " " + In("letter.html"));
  ASSERT_EQ(converted.status, 0) << converted.output;
  // The import succeeds with status 0 and still prints its log, so output alone is no sign of
  // failure.
  EXPECT_NE(converted.output.find("letter.doc: The document was imported"), std::string::npos) << converted.output;
  EXPECT_NE(converted.output.find("Errors & warnings (English only):"), std::string::npos) << converted.output;
  const std::string html = Slurp(In("letter.html"));
  EXPECT_NE(html.find("reader"), std::string::npos);
  EXPECT_NE(html.find("http://example.org"), std::string::npos);
  CommandResult rendered = RunTesk("render " + In("letter.doc") + " " + In("letter.png"));
  ASSERT_EQ(rendered.status, 0) << rendered.output;
  EXPECT_NE(rendered.output.find("page 1 of 1"), std::string::npos) << rendered.output;

  std::ofstream(In("old.html")) << "old";
  // Keeps just the first 40 bytes, so the import begins on a real header or part of one and then
  // runs out of data.
  std::ofstream(In("damaged.doc"), std::ios::binary) << legacytest::Letter(legacytest::Order::kBig).substr(0, 40);
  CommandResult failed = RunTesk("convert " + In("damaged.doc") + " " + In("old.html"));
  EXPECT_EQ(failed.status, 1) << failed.output;
  EXPECT_NE(failed.output.find("damaged.doc: The legacy document could not be imported."), std::string::npos)
      << failed.output;
  EXPECT_EQ(Slurp(In("old.html")), "old");
}

TEST_F(TeskCommands, RendersOnePage) {
  CommandResult run = RunTesk("render " + fTour + " " + In("page.png") + " --page 2 --dpi 48");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.rfind("page 2 of ", 0), 0u) << run.output;
  // Skips the first byte of the PNG signature, which is not a printable character, and compares
  // the three letters after it.
  EXPECT_EQ(Slurp(In("page.png")).substr(1, 3), "PNG");
  // A page number that is well formed but beyond the end of the document is a failed run, status
  // 1; whether it exists is known only once the document has been opened.
  EXPECT_EQ(RunTesk("render " + fTour + " " + In("none.png") + " --page 999").status, 1);
}

// Each line is a JSON request: "call" names the method, "args" its arguments, "on" the object it
// is made on, and "as" the name under which the result is kept for later lines.
TEST_F(TeskCommands, ScriptsDocumentsLineByLine) {
  // The raw string is interrupted at the Save request to insert the path of the temporary folder.
  // These are twelve lines without a blank one, so the answer at index n belongs to line n + 1.
  std::ofstream(In("requests.txt")) << R"({"call":"FromHTML","args":["<p>Hello world</p>"],"as":"doc"}
{"on":"doc","call":"CreateRange","args":[0,5,9],"as":"word"}
{"on":"word","call":"Set","args":["note","kept"]}
{"on":"word","call":"Get","args":["note"]}
{"on":"doc","call":"SetText","args":["Bye",0,5]}
{"on":"doc","call":"GetText","args":[0,-1]}
{"on":"word","call":"Set","args":["fontSize","3px"]}
not json
{"on":"doc","call":"Save","args":[")" + In("out.tesk") +
                                           R"("]}
{"on":"word","call":"Clone","as":"copy"}
{"on":"copy","call":"PropertyNames"}
{"on":"copy","call":"Stringify"}
)";
  CommandResult run = RunTesk("script " + In("requests.txt"));
  // The status is 0 although two of the requests are refused: a refused request is reported in its
  // own answer and does not fail the run.
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<std::string> answers = Lines(run.output);
  ASSERT_EQ(answers.size(), 12u) << run.output;
  EXPECT_EQ(answers[0], R"({"ok":true,"value":{"$class":"QVDocument"}})");
  EXPECT_EQ(answers[1], R"({"ok":true,"value":{"$class":"QVRange"}})");
  EXPECT_EQ(answers[2], R"({"ok":true})");
  EXPECT_EQ(answers[3], R"({"ok":true,"value":"kept"})");
  // Replacing positions 0 to 5 of "Hello world", the word "Hello", with "Bye" leaves "Bye world".
  EXPECT_EQ(answers[5], R"({"ok":true,"value":"Bye world"})");
  EXPECT_NE(answers[6].find(R"("ok":false)"), std::string::npos);
  EXPECT_NE(answers[6].find(R"("signature":"tes1")"), std::string::npos) << answers[6];
  // Index 7 is the eighth line, the one that is not JSON. Its line number counts from 1, and the
  // quotes of the example in the message are escaped because the answer is JSON too.
  EXPECT_EQ(answers[7], R"({"ok":false,"errors":[{"line":8,"text":"Line 8 is not JSON: each line is one request, )"
                        R"(a JSON object such as {\"call\":\"New\"}."}]})");
  EXPECT_EQ(answers[8], R"({"ok":true})");
  EXPECT_EQ(Slurp(In("out.tesk")).substr(0, 2), "PK");
  EXPECT_EQ(answers[9], R"({"ok":true,"value":{"$class":"QVRange"}})");
  EXPECT_EQ(answers[10], R"({"ok":true,"value":["note","start","end","type","owner"]})");
  // Stringify returns JSON as a string value, so its quotes appear with backslashes inside the
  // answer.
  EXPECT_NE(answers[11].find(R"(\"start\":1,\"end\":6)"), std::string::npos) << answers[11];
}

// Requests that cannot be run as they stand are answered with why and their line, and the run
// goes on.
TEST_F(TeskCommands, AScriptSaysWhyARequestCannotRun) {
  // Five lines of input: an array, an empty line, a request on an unknown name, a JSON object cut
  // short, and a request that can run.
  std::ofstream(In("requests.txt")) << "[1]\n\n"
                                    << R"({"on":"nobody","call":"GetText","args":[0,-1]})"
                                    << "\n{\"call\":\n"
                                    << R"({"call":"New","as":"doc"})"
                                    << "\n";
  CommandResult run = RunTesk("script " + In("requests.txt"));
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<std::string> answers = Lines(run.output);
  ASSERT_EQ(answers.size(), 4u) << run.output;
  EXPECT_NE(answers[0].find(R"({"line":1,"text":"Line 1 is not a JSON object)"), std::string::npos) << answers[0];
  EXPECT_NE(answers[1].find(R"({"line":3,"text":"Line 3 names no object in \"on\")"), std::string::npos) << answers[1];
  EXPECT_NE(answers[2].find(R"({"line":4,"text":"Line 4 is not JSON)"), std::string::npos) << answers[2];
  EXPECT_EQ(answers[3], R"({"ok":true,"value":{"$class":"QVDocument"}})");
}

// Each input is taken for a kind by its name first, then by its content, and a failure says
// what it was taken for and why, in one line that names the file; wrong usage exits 2, a
// failed run 1, and the output is left as it was.
TEST_F(TeskCommands, MessagesSayWhatAFileWasTakenForAndWhatToDo) {
  std::ofstream(In("old.html")) << "old";
  std::ofstream(In("old.png")) << "old";
  // As with the other broken package, the space ends the hex escape, since the d of "damaged"
  // would otherwise be read as one of its digits.
  std::ofstream(In("damaged.tesk")) << "PK\x03\x04 damaged";
  std::ofstream(In("notzip.tesk")) << "plain words";
  // The same bytes under a name that tells nothing, so the kind has to come from the content.
  std::ofstream(In("package.bin")) << "PK\x03\x04 damaged";
  std::ofstream(In("notes.txt")) << "Some plain words.\n";
  // The leading newline means that HTML must be recognised even when the tag is not the first
  // character.
  std::ofstream(In("page.txt")) << "\n<html><p>A page</p></html>";
  // The zero bytes are added as a string of known length, as a plain literal written to a stream
  // would end at its first zero. After the signature there is no picture data.
  std::ofstream(In("picture.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n" << std::string(32, '\0');
  std::ofstream(In("report.docx")) << "PK\x03\x04";
  std::ofstream(In("list.json")) << "[1]";
  std::ofstream(In("words.json")) << "not json";
  std::filesystem::create_directories(In("folder"));
  // One command line, its exit code and the phrases its message must contain.
  struct Case {
    std::string arguments;
    int status;
    std::vector<std::string> said;  // each in the one line, in order
  } cases[] = {
      {"convert " + In("damaged.tesk") + " " + In("old.html"),
       1,
       {"damaged.tesk: ", "read as a Tesk package, by its name", "damaged"}},
      {"convert " + In("notzip.tesk") + " " + In("old.html"),
       1,
       {"notzip.tesk: ", "read as a Tesk package, by its name", "not a zip archive"}},
      {"convert " + In("package.bin") + " " + In("old.html"),
       1,
       {"package.bin: ", "read as a Tesk package, as it starts like a zip archive"}},
      {"convert " + In("notes.txt") + " " + In("old.html"),
       1,
       {"notes.txt: The legacy document could not be imported.", "read as a legacy document", "plain text"}},
      {"convert " + In("page.txt") + " " + In("old.html"), 1, {"page.txt: ", "looks like HTML: name it .html"}},
      {"convert " + In("picture.png") + " " + In("old.html"), 1, {"picture.png: ", "It is a PNG picture"}},
      {"convert " + In("report.docx") + " " + In("old.html"),
       1,
       {"report.docx: Tesk writes .docx documents but does not read them", "open the .html or .tesk"}},
      {"convert " + In("folder") + " " + In("old.html"), 1, {"folder: It is a folder, not a document"}},
      {"render " + fTour + " " + In("old.png") + " --page 0", 2, {"--page: pages count from 1", "tesk render --help"}},
      {"render " + fTour + " " + In("old.png") + " --page 99",
       1,
       {"tour.html: There is no page 99: the document has ", "Give --page a number from 1 to "}},
      {"render " + fTour + " " + In("no/such/folder/out.png"),
       1,
       {"out.png: ", "The folder \"" + In("no/such/folder") + "\" does not exist"}},
      {"render " + fTour + " " + In("page.jpg"), 2, {"page.jpg: render writes PNG pictures: name the output .png"}},
      {"convert " + fTour + " " + In("old.html") + " --variables " + In("words.json"),
       1,
       {"words.json: The variables are not JSON: give --variables a JSON object"}},
      {"convert " + fTour + " " + In("old.html") + " --variables " + In("list.json"),
       1,
       {"list.json: The variables are JSON, but not an object"}},
      {"convert " + fTour + " " + In("old.html") + " --variables " + In("none.json"),
       1,
       {"none.json: The file could not be found."}},
      {"convert " + fTour, 2, {"OUT is required", "tesk convert --help"}},
      {"script " + In("none.txt"), 1, {"none.txt: The file could not be found."}},
  };
  for (const Case& c : cases) {
    CommandResult run = RunTesk(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    // Must come before the newline check: for an empty string, size() - 1 wraps around to npos,
    // which is also what find returns there, so a silent failure would pass as one line.
    ASSERT_FALSE(run.output.empty()) << c.arguments;
    // The first newline has to be the last character, which rules out both a second line and a
    // missing line end.
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
    EXPECT_EQ(run.output.rfind("tesk: ", 0), 0u) << run.output;
    // Each search starts where the previous phrase was found, which enforces the order. For
    // damaged.tesk, the final "damaged" is looked for from "read as a Tesk package" on, so the
    // file name at the start cannot satisfy it.
    size_t at = 0;
    for (const std::string& said : c.said) {
      at = run.output.find(said, at);
      EXPECT_NE(at, std::string::npos) << c.arguments << "\nwanted: " << said << "\nin: " << run.output;
      // Stops at the first phrase that is missing; searching on from npos would report all the
      // later ones as missing too.
      if (at == std::string::npos) break;
    }
  }
  EXPECT_EQ(Slurp(In("old.html")), "old");
  EXPECT_EQ(Slurp(In("old.png")), "old");
  // The refused .jpg name must leave no file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(In("page.jpg")));
}

// The same requests give the same document whether it is attached to a view or not; in a view,
// undo takes the last change back and redo brings it again.
TEST_F(TeskCommands, AScriptGivesTheSameDocumentInAViewAsOnItsOwn) {
  // Writes and runs one script, saving the document under the given name. The edits are the same
  // text in both cases, so the view is the one thing that can make the first saved files differ.
  auto script = [&](const std::string& name, bool attached) {
    // The tour has linked pictures, headers, lists and tables.
    std::string requests = R"({"call":"Open","args":[")" + fTour + R"("],"as":"doc"}
)";
    if (attached)
      requests += R"({"on":"doc","call":"AttachToView"}
)";
    requests += R"({"on":"doc","call":"CreateRange","args":[0,5,9],"as":"word"}
{"on":"word","call":"Set","args":["fontBold",1]}
{"on":"doc","call":"SetText","args":["New ",0,0]}
{"on":"doc","call":"InsertPageBreak","args":[10,10]}
{"on":"doc","call":"AddOrReplaceBookmark","args":["mark",2,6]}
{"on":"doc","call":"Save","args":[")" +
                In(name + ".docx") + R"("]}
)";
    if (attached) {
      // These come after the first save, so shown.docx holds the edits as made and
      // shown-redone.docx the state after one undo and redo.
      requests += R"({"on":"doc","call":"Undo"}
{"on":"doc","call":"Redo"}
{"on":"doc","call":"Save","args":[")" +
                  In(name + "-redone.docx") + R"("]}
)";
    }
    std::ofstream(In(name + ".txt")) << requests;
    // Without this option the files could differ for reasons that have nothing to do with the
    // view, and the byte comparison below would mean little.
    CommandResult run = RunTesk("script " + In(name + ".txt") + " --deterministic");
    EXPECT_EQ(run.output.find(R"("ok":false)"), std::string::npos) << run.output;
  };
  script("alone", false);
  script("shown", true);
  const std::string alone = Slurp(In("alone.docx"));
  // If both runs failed to save, the comparisons would be between empty strings and pass, so this
  // rules that out first.
  ASSERT_FALSE(alone.empty());
  EXPECT_EQ(Slurp(In("shown.docx")), alone);
  EXPECT_EQ(Slurp(In("shown-redone.docx")), alone);
}

// A script attaches a document to a new off-screen view, where each change is one undo step;
// detached, the document keeps what the view showed and has nothing to undo.
TEST_F(TeskCommands, ScriptsUndoAndRedoInAnAttachedView) {
  // "brave " goes in at 6 and makes the text 17 characters long, so "!" at 17 is appended. The
  // first undo takes back "!", the second "brave ", and the redo restores "brave ".
  std::ofstream(In("requests.txt")) << R"({"call":"FromHTML","args":["<p>Hello world</p>"],"as":"doc"}
{"on":"doc","call":"Undo"}
{"on":"doc","call":"AttachToView"}
{"on":"doc","call":"SetText","args":["brave ",6,6]}
{"on":"doc","call":"SetText","args":["!",17,17]}
{"on":"doc","call":"Undo"}
{"on":"doc","call":"GetText","args":[0,-1]}
{"on":"doc","call":"Undo"}
{"on":"doc","call":"Redo"}
{"on":"doc","call":"GetText","args":[0,-1]}
{"on":"doc","call":"DetachFromView"}
{"on":"doc","call":"Undo"}
{"on":"doc","call":"GetText","args":[0,-1]}
{"on":"doc","call":"AttachToView"}
)";
  CommandResult run = RunTesk("script " + In("requests.txt"));
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<std::string> answers = Lines(run.output);
  ASSERT_EQ(answers.size(), 14u) << run.output;
  // An undo with nothing to take back is answered as not ok, but with an empty list of errors.
  EXPECT_EQ(answers[1], R"({"ok":false,"errors":[]})") << "nothing to undo while stand-alone";
  EXPECT_EQ(answers[2], R"({"ok":true})");
  EXPECT_EQ(answers[5], R"({"ok":true})");
  EXPECT_EQ(answers[6], R"({"ok":true,"value":"Hello brave world"})");
  EXPECT_EQ(answers[9], R"({"ok":true,"value":"Hello brave world"})");
  EXPECT_EQ(answers[10], R"({"ok":true})");
  // The same answer as before the view was attached: detaching drops the undo history, while the
  // next answer shows that the text stays.
  EXPECT_EQ(answers[11], R"({"ok":false,"errors":[]})");
  EXPECT_EQ(answers[12], R"({"ok":true,"value":"Hello brave world"})");
  // The script ends with the document attached again, so the status of 0 checked above also covers
  // ending a run in that state.
  EXPECT_EQ(answers[13], R"({"ok":true})") << "the views go at the end with their documents";
}

// The letter of samples/ is written as the sample says: every request succeeds, and the saved
// letter shows what the attributes made of it.
TEST_F(TeskCommands, TheLetterSampleFillsInAndSavesItsLetter) {
  const std::string script = std::string(TESK_SOURCE_DIR) + "/samples/letter.jsonl";
  // The sample saves into the folder it runs in.
  const std::filesystem::path here = std::filesystem::current_path();
  // The child process inherits this working directory, so files the sample saves under relative
  // names land in the test's folder.
  std::filesystem::current_path(fFolder);
  CommandResult run = RunTesk("script " + script + " --deterministic");
  // Restored before any assertion, because an ASSERT that returned early would leave the whole
  // test process in a folder that TearDown is about to remove.
  std::filesystem::current_path(here);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find(R"("ok":false)"), std::string::npos) << run.output;
  const std::string html = Slurp(In("letter.html"));
  EXPECT_NE(html.find("<title>Delivery confirmed</title>"), std::string::npos);
  EXPECT_NE(html.find("font-weight:bold"), std::string::npos);
  EXPECT_NE(html.find("class=\"Body\""), std::string::npos) << html;
}

// The expression is inserted at position 5, right after the five letters of "Total", and the
// exported HTML must contain the value given for it on the command line.
TEST_F(TeskCommands, ExportsShowTheValuesOfVariables) {
  std::ofstream(In("vars.json")) << R"({"$total":"42 EUR"})";
  std::ofstream(In("requests.txt")) << R"({"call":"FromHTML","args":["<p>Total</p>"],"as":"doc"}
{"on":"doc","call":"InsertExpression","args":["$total",5,5]}
{"on":"doc","call":"Save","args":[")" + In("total.html") +
                                           R"("]}
)";
  CommandResult run = RunTesk("script " + In("requests.txt") + " --variables " + In("vars.json"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(Slurp(In("total.html")).find("42 EUR"), std::string::npos);
  // Valid JSON, but an array: variables are looked up by name, so an object is required and the
  // run fails with status 1.
  std::ofstream(In("bad.json")) << "[1]";
  EXPECT_EQ(RunTesk("script " + In("requests.txt") + " --variables " + In("bad.json")).status, 1);
}

// A script's view evaluates expressions in the host's context: an expression inserted while
// the document is shown keeps its value in the saved package, which is not evaluated again.
TEST_F(TeskCommands, AnAttachedViewEvaluatesInTheHostsContext) {
  std::ofstream(In("vars.json")) << R"({"$total":"42 EUR"})";
  std::ofstream(In("requests.txt")) << R"({"call":"FromHTML","args":["<p>Total</p>"],"as":"doc"}
{"on":"doc","call":"AttachToView"}
{"on":"doc","call":"InsertExpression","args":["$total",5,5]}
{"on":"doc","call":"Save","args":[")" + In("total.tesk") +
                                           R"("]}
)";
  CommandResult run = RunTesk("script " + In("requests.txt") + " --variables " + In("vars.json"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find(R"("ok":false)"), std::string::npos) << run.output;
  // Prints the contents of all entries one after another, so the test need not know which entry
  // holds the text. It needs the unzip tool on the machine that runs the tests.
  FILE* pipe = popen(("unzip -p " + In("total.tesk") + " 2>&1").c_str(), "r");
  // Stops the test here if the pipe was not opened, as fread must not be given a null stream.
  ASSERT_NE(pipe, nullptr);
  std::string package;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) package.append(buffer.data(), n);
  pclose(pipe);
  EXPECT_NE(package.find(R"(qz:value="42 EUR")"), std::string::npos) << package;
}

// A floating picture whose picture the host computes shows that picture in exports and on the
// page; without the host's value it has none.
TEST_F(TeskCommands, FloatingPicturesShowTheHostsPictures) {
  // The value is a data URL, so the picture comes entirely from the variable and no file has to
  // lie beside the page.
  std::ofstream(In("vars.json"))
      << R"({"logo":"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="})";
  // The img has no src, just an expression that names the variable, so a picture in the output can
  // have come only from the host's value.
  std::ofstream(In("floating.html")) << R"(<html xmlns:qz="http://tesk.example/ns/qz"><body>)"
                                     << R"(<img qz:anchor-layout="1" qz:expression="logo" qz:float="" )"
                                     << R"(style="width:2cm;height:2cm"><p>Text</p></body></html>)";
  const std::string withVariables = " --variables " + In("vars.json");
  ASSERT_EQ(RunTesk("convert " + In("floating.html") + " " + In("shown.docx") + withVariables).status, 0);
  EXPECT_NE(Slurp(In("shown.docx")).find("word/media/"), std::string::npos);
  ASSERT_EQ(RunTesk("convert " + In("floating.html") + " " + In("shown.html") + withVariables).status, 0);
  EXPECT_NE(Slurp(In("shown.html")).find("data:image/png"), std::string::npos);
  // Without variables the conversion still succeeds; the picture is simply absent from the result.
  ASSERT_EQ(RunTesk("convert " + In("floating.html") + " " + In("bare.html")).status, 0);
  EXPECT_EQ(Slurp(In("bare.html")).find("data:image/png"), std::string::npos);
  CommandResult render = RunTesk("render " + In("floating.html") + " " + In("page.png") + withVariables);
  EXPECT_EQ(render.status, 0) << render.output;
}

}  // namespace

namespace linked {

using nubo::VBlobWithPtr;
using nubo::VString;

// The entries of a zip archive on disk, by name.
std::map<std::string, std::string> Entries(const std::string& path) {
  std::map<std::string, std::string> entries;
  // Declared before the reader that is opened on this memory, and so destroyed after it.
  const std::string bytes = Slurp(path);
  auto zip = nubo::VRefPtr<nubo::CZip>::Adopt(nubo::CreateZipComponent());
  std::unique_ptr<nubo::VZipReader> reader = zip->OpenReaderOnMemory(bytes.data(), bytes.size());
  // An archive that cannot be opened gives an empty map. Looking up a name then yields an empty
  // string, and the caller's comparison fails with a readable message.
  if (!reader) return entries;
  std::vector<VString> names;
  reader->GetEntryNames(names);
  for (const VString& name : names) {
    VBlobWithPtr blob;
    reader->ReadBlobEntry(name, blob);
    // Built from pointer and size, since pictures contain zero bytes that would end a C string.
    entries[name.ToUTF8()] = std::string(static_cast<const char*>(blob.GetDataPtr()), blob.GetSize());
  }
  return entries;
}

// Counts matches that do not overlap, so "aa" occurs twice in "aaaa". The part must not be empty,
// because the search moves on by its length.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A 12 x 6 red picture and a 20 x 10 blue one.
const std::string kWidePNG(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x0c\x00\x00\x00\x06\x08\x02\x00\x00"
    "\x00\x78\x8c\xe8\xd6\x00\x00\x00\x11\x49\x44\x41\x54\x78\xda\x63\xf8\xcf\xc0\x40\x10\x31\x0c\x55\x45\x00\x63\x2f"
    "\x47\xb9\x56\x4e\x9b\xdc\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    74);
// The length is given explicitly because the data contains zero bytes, at the first of which a
// string made from the bare literal would stop.
const std::string kSharedPNG(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x14\x00\x00\x00\x0a\x08\x02\x00\x00"
    "\x00\x3b\x37\xe9\xb1\x00\x00\x00\x14\x49\x44\x41\x54\x78\xda\x63\x60\x60\xf8\x4f\x01\x1a\xd5\x3c\xaa\x99\x00\x02"
    "\x00\xa2\xb6\xc7\x39\x59\x04\x58\xf7\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    77);

}  // namespace linked

// A page beside its pictures: one in its own folder, one in a resource folder, one through a
// link that leads out, one missing (twice) and one that is no picture.
class TeskLinkedFiles : public TeskCommands {
 protected:
  void SetUp() override {
    // Has to come first: it creates the folder in which all the paths below lie.
    TeskCommands::SetUp();
    for (const char* folder : {"doc", "res", "out", "moved"}) std::filesystem::create_directories(In(folder));
    std::ofstream(In("doc/wide.png"), std::ios::binary) << linked::kWidePNG;
    std::ofstream(In("res/shared.png"), std::ios::binary) << linked::kSharedPNG;
    // Lies beside the doc and res folders and in neither of them, so a link to it leads out of
    // both.
    std::ofstream(In("secret.png"), std::ios::binary) << linked::kSharedPNG;
    std::ofstream(In("doc/bad.png"), std::ios::binary) << "not a picture";
    std::ofstream(In("res/print.css")) << "p { color: red }";
    std::filesystem::create_symlink(In("secret.png"), In("doc/out.png"));
    // wide.png is given a width but no height, and gone.png appears twice, which is what the tests
    // need to check proportions and repeated warnings.
    std::ofstream(In("doc/page.html"))
        << "<html><head><link rel=\"stylesheet\" href=\"../res/print.css\"><link rel=\"stylesheet\" "
           "href=\"gone.css\"></head><body><p>A <img src=\"wide.png\" width=\"60\" alt=\"WIDE\"> B <img "
           "src=\"../res/shared.png\" "
           "alt=\"SHARED\"> C <img src=\"out.png\" alt=\"LINKED\"> D <img src=\"gone.png\" alt=\"GONE\"> <img "
           "src=\"gone.png\" alt=\"GONE\"> E <img src=\"bad.png\" alt=\"BAD\"></p></body></html>";
  }
};

// Converts the same page without and with the resource folder, and compares the warnings of the
// two runs before looking at the documents.
TEST_F(TeskLinkedFiles, ResourceFoldersLetPicturesInAndEachRefusalIsNamedOnce) {
  const std::string page = In("doc/page.html");
  CommandResult alone = RunTesk("convert " + page + " " + In("out/alone.docx"));
  ASSERT_EQ(alone.status, 0) << alone.output;
  CommandResult allowed = RunTesk("convert " + page + " " + In("out/allowed.docx") + " --resources " + In("res"));
  ASSERT_EQ(allowed.status, 0) << allowed.output;
  // For each link, the start of its warning, a word of the reason, and how often the warning must
  // appear in each run. The resource folder takes the count for shared.png from 1 to 0, while
  // out.png stays at 1, as its target is outside that folder too.
  struct {
    const char* url;
    const char* reason;
    size_t alone, allowed;
  } expected[] = {
      {"picture ../res/shared.png: ", "outside", 1, 0},
      {"picture out.png: ", "symbolic link", 1, 1},
      {"picture gone.png: ", "does not exist", 1, 1},
      {"picture bad.png: ", "decoded", 1, 1},
      {"picture wide.png", "", 0, 0},
      {"style sheet ../res/print.css: ", "outside", 1, 0},
      {"style sheet gone.css: ", "does not exist", 1, 1},
  };
  for (const auto& warning : expected) {
    SCOPED_TRACE(warning.url);
    // An exact count and not just a search: gone.png is used twice on the page, yet must be named
    // once.
    EXPECT_EQ(linked::Count(alone.output, warning.url), warning.alone) << alone.output;
    EXPECT_EQ(linked::Count(allowed.output, warning.url), warning.allowed) << allowed.output;
    if (*warning.reason) {
      EXPECT_NE(alone.output.find(warning.reason), std::string::npos) << alone.output;
    }
  }
  // The .docx shows the alternative text of each picture not read, never a blank picture; the
  // picture given one side keeps its proportions (60 by 30 pixels).
  const std::string body = linked::Entries(In("out/allowed.docx"))["word/document.xml"];
  // The two are wide.png and shared.png; the other pictures could not be read and appear as text.
  EXPECT_EQ(linked::Count(body, "<w:drawing>"), 2u) << body;
  for (const char* alt : {">LINKED<", ">GONE<", ">BAD<"}) EXPECT_NE(body.find(alt), std::string::npos) << alt;
  EXPECT_EQ(body.find(">SHARED<"), std::string::npos);
  // The picture is 12 by 6, so a width of 60 pixels gives a height of 30. At 96 pixels to the inch
  // a pixel is 9525 units of this format: 60 x 9525 = 571500 and 30 x 9525 = 285750.
  EXPECT_NE(body.find("<wp:extent cx=\"571500\" cy=\"285750\"/>"), std::string::npos) << body;
  EXPECT_NE(linked::Entries(In("out/alone.docx"))["word/document.xml"].find(">SHARED<"), std::string::npos);
  // A resource folder that does not exist counts as wrong usage, status 2, whereas a missing
  // picture only gives a warning.
  EXPECT_EQ(RunTesk("convert " + page + " " + In("out/x.docx") + " --resources " + In("no-such")).status, 2);
}

TEST_F(TeskLinkedFiles, APackageHoldsItsLinkedPicturesUnderNamesThatStayInside) {
  ASSERT_EQ(RunTesk("convert " + In("doc/page.html") + " " + In("out/page.tesk") + " --resources " + In("res")).status,
            0);
  std::map<std::string, std::string> entries = linked::Entries(In("out/page.tesk"));
  // A picture beside the page keeps its own name, while the one reached through ../res is stored
  // under a new name, since its relative path would climb out of the package.
  EXPECT_EQ(entries["wide.png"], linked::kWidePNG);
  EXPECT_EQ(entries["pictures/linked/shared.png"], linked::kSharedPNG);
  for (const auto& [name, bytes] : entries) {
    EXPECT_EQ(name.find(".."), std::string::npos) << name;
    EXPECT_NE(name.front(), '/') << name;
  }
  // Finds the page by its extension, so the test does not depend on what the entry is called. The
  // links checked next must match the names under which the pictures are stored.
  std::string body;
  for (const auto& [name, bytes] : entries)
    if (name.size() > 5 && name.substr(name.size() - 5) == ".html") body = bytes;
  EXPECT_NE(body.find("src=\"pictures/linked/shared.png\""), std::string::npos) << body;
  EXPECT_NE(body.find("src=\"wide.png\""), std::string::npos) << body;
  // Moved away from its pictures, the package still shows them; the one it could not hold is
  // named once.
  std::filesystem::rename(In("out/page.tesk"), In("moved/page.tesk"));
  // Nothing lies beside the package in its new folder, so the pictures shown can come only from
  // inside it.
  CommandResult moved = RunTesk("convert " + In("moved/page.tesk") + " " + In("moved/page.docx"));
  ASSERT_EQ(moved.status, 0) << moved.output;
  EXPECT_EQ(linked::Count(moved.output, "picture gone.png: does not exist"), 1u) << moved.output;
  EXPECT_EQ(linked::Count(moved.output, "wide.png"), 0u) << moved.output;
  EXPECT_EQ(linked::Count(linked::Entries(In("moved/page.docx"))["word/document.xml"], "<w:drawing>"), 2u);
  // As a page of its own, it carries the picture that it holds under a name of ours, and
  // refers to the one beside it by its own name, as the page it was made from does.
  ASSERT_EQ(RunTesk("convert " + In("moved/page.tesk") + " " + In("moved/page.html")).status, 0);
  const std::string page = Slurp(In("moved/page.html"));
  // A path that exists only within the package would lead nowhere from a separate page.
  EXPECT_EQ(page.find("pictures/linked/"), std::string::npos) << page;
  EXPECT_EQ(linked::Count(page, "src=\"data:image/png;base64,"), 1u) << page;
  EXPECT_NE(page.find("src=\"wide.png\""), std::string::npos) << page;
}

TEST_F(TeskCommands, TheTourAsAMovedPackageDrawsAsItsSource) {
  ASSERT_EQ(RunTesk("convert " + fTour + " " + In("tour.tesk")).status, 0);
  std::filesystem::create_directories(In("elsewhere"));
  std::filesystem::rename(In("tour.tesk"), In("elsewhere/tour.tesk"));
  // Both renderings reuse the same two file names on each pass, so the status checks matter: a
  // failed run could otherwise leave an earlier page's picture to be compared.
  for (int page : {1, 3, 4}) {
    SCOPED_TRACE(page);
    const std::string options = " --page " + std::to_string(page) + " --dpi 40";
    ASSERT_EQ(RunTesk("render " + fTour + " " + In("source.png") + options).status, 0);
    ASSERT_EQ(RunTesk("render " + In("elsewhere/tour.tesk") + " " + In("moved.png") + options).status, 0);
    // Compares the PNG files byte for byte, so a picture lost in the move or a shifted line would
    // be noticed, though the message does not say where they differ.
    EXPECT_EQ(Slurp(In("moved.png")), Slurp(In("source.png")));
  }
}
