// tesk: the command-line host. It loads the component at run time and drives documents
// through the component's own operations only.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/HostDocuments.h"
#include "host/HostExpressions.h"
#include "host/HostLoader.h"
#include "host/HostProgram.h"
#include "host/HostScript.h"
#include "toolbox/core/VAlert.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VFile.h"

namespace {

using nubo::_ThrowError;
using nubo::VError;
using nubo::VString;

using nubo::host::kExitFailure;
using nubo::host::kExitUsage;
constexpr int kDefaultDpi = 96;  // a screen's, at which a CSS pixel is one pixel
// Inclusive upper bound of the --dpi range check. A larger value is refused while the command line
// is parsed, before a document is opened.
constexpr int kMaxDpi = 2400;

// Run binds the command-line options to these fields by reference, and convert and render share
// input and output. That is unambiguous because at most one subcommand is accepted. The defaults
// hold for an option that is not given, or that the chosen subcommand does not have.
struct Options {
  std::string input, output, variables, script;
  std::vector<std::string> resources;
  bool deterministic = false, pretty = false;
  int page = 1, dpi = kDefaultDpi;
};

// Returns the exit code so that a caller can report and leave in one statement. An empty message
// still prints "failed", so a failure does not end in a bare file name.
int Fail(const std::string& file, const VString& message) {
  VString line = message.IsEmpty() ? VString("failed") : message;
  // Messages may hold several lines; turning the breaks into blanks keeps one failure on one line
  // of standard error.
  line.ExchangeUniChar(u'\n', u' ');
  std::cerr << "tesk: " << file << ": " << line.ToUTF8() << "\n";
  return kExitFailure;
}

// For a command line that cannot be carried out as written. It has its own exit code, so a calling
// script can tell it from work that was tried and failed.
int FailUsage(const std::string& message) {
  std::cerr << "tesk: " << message << "\n";
  return kExitUsage;
}

// Opens the input; on failure says why on standard error, as it names what the import could
// not take in (linked pictures and style sheets).
nubo::host::HostDocument OpenInput(nubo::CTesk& tesk, const Options& options) {
  const VString input = VString::FromUTF8(options.input);
  std::vector<VString> warnings;
  nubo::host::HostDocument document = nubo::host::OpenDocument(tesk, input, &tesk, &warnings);
  // The warnings are printed before the document is tested, so they also appear when the import
  // fails. The caller gets an empty document in that case and has only to return the failure code,
  // as the reason is already reported.
  for (const VString& warning : warnings) std::cerr << "tesk: " << options.input << ": " << warning.ToUTF8() << "\n";
  if (!document) Fail(options.input, nubo::host::TakeOpenFailureMessage(input));
  return document;
}

// An output whose folder is missing fails before any work, with the folder named.
bool CheckOutputFolder(const std::string& output) {
  // An empty message means that the folder is there, so the same string serves as both the test
  // and the text.
  const VString message = nubo::host::MissingFolderMessage(VString::FromUTF8(output));
  if (!message.IsEmpty()) Fail(output, message);
  return message.IsEmpty();
}

// No path is a success with nothing loaded. Otherwise each failing branch fills error, and the one
// report at the end depends on error staying empty when the load works.
bool LoadVariables(nubo::host::HostExpressions& expressions, const std::string& path) {
  if (path.empty()) return true;
  std::string bytes;
  VString error;
  // Tested before the read, so a folder gets its own explanation instead of a general read error.
  if (std::filesystem::is_directory(path)) {
    error = "It is a folder: give --variables a file that holds a JSON object of expression values.";
  } else if (VError read = nubo::VFile(nubo::VFilePath(VString::FromUTF8(path))).ReadAll(bytes); read != nubo::VE_OK) {
    // Raised with the path attached so that TakeErrorMessages has a message to return on the next
    // line; the advice about the expected JSON is then appended to it.
    _ThrowError(read, VString::FromUTF8(path));
    error = nubo::host::TakeErrorMessages() + VString(" Give --variables a JSON object of expression values.");
  } else if (!expressions.LoadVariables(VString::FromUTF8(bytes), error)) {
    error += VString(": give --variables a JSON object of expression values, such as {\"$total\": \"42\"}.");
  }
  if (!error.IsEmpty()) Fail(path, error);
  return error.IsEmpty();
}

int Convert(nubo::CTesk& tesk, const Options& options) {
  VString output = VString::FromUTF8(options.output);
  // The extension and the output folder are checked before the input is opened, so a bad output
  // name costs no import. A wrong extension is a usage error; a missing folder is a plain failure.
  if (!nubo::host::HasKnownOutputExtension(output))
    return FailUsage(options.output + ": the output must be named .tesk, .html or .docx");
  if (!CheckOutputFolder(options.output)) return kExitFailure;
  nubo::host::HostDocument document = OpenInput(tesk, options);
  if (!document) return kExitFailure;
  if (!nubo::host::SaveDocument(*document.document, output, &tesk, options.pretty))
    return Fail(options.output, nubo::host::TakeErrorMessages());
  return 0;
}

int Render(nubo::CTesk& tesk, const Options& options) {
  if (!nubo::host::IsPNGPath(VString::FromUTF8(options.output)))
    return FailUsage(options.output + ": render writes PNG pictures: name the output .png");
  if (!CheckOutputFolder(options.output)) return kExitFailure;
  nubo::host::HostDocument document = OpenInput(tesk, options);
  if (!document) return kExitFailure;
  // Filled by RenderPage and needed on both ways out: on failure it decides which file is blamed,
  // on success it is printed.
  nubo::sLONG pageCount = 0;
  VString message;
  if (!nubo::host::RenderPage(*document.document, options.page, options.dpi, VString::FromUTF8(options.output), &tesk,
                              pageCount, message)) {
    // A page the document does not have is the input's matter.
    const bool noSuchPage = options.page > pageCount;
    // With --page 9 and a count of 3, 9 > 3 holds and the line names the input. With --page 2 the
    // same failure names the output.
    return Fail(noSuchPage ? options.input : options.output, message);
  }
  std::cout << "page " << options.page << " of " << pageCount << std::endl;
  return 0;
}

int Script(nubo::CTesk& tesk, const Options& options) {
  nubo::host::HostScript script(tesk, &tesk);
  // A missing FILE and "-" both mean standard input.
  if (options.script.empty() || options.script == "-") {
    script.Run(std::cin, std::cout);
    return 0;
  }
  std::ifstream input(options.script);
  // Opening a folder as a stream succeeds on some platforms, so a good stream alone does not prove
  // that there is a file to read. The next line uses the stream's state to choose between a read
  // error and file not found.
  if (!input || std::filesystem::is_directory(options.script)) {
    _ThrowError(input ? nubo::kToolboxErrorRead : nubo::kToolboxErrorFileNotFound, VString::FromUTF8(options.script));
    return Fail(options.script,
                nubo::host::TakeErrorMessages() + VString(" Give a file of JSON requests, one a line."));
  }
  script.Run(input, std::cout);
  return 0;
}

int Run(int argc, char** argv) {
  CLI::App app{"tesk: convert, render and script Tesk documents", "tesk"};
  app.set_version_flag("--version", std::string("tesk ") + TESK_VERSION);
  // Zero subcommands are allowed, so a bare "tesk" gets past parsing and reaches the help text
  // below instead of an error.
  app.require_subcommand(0, 1);
  Options options;
  CLI::App* convert =
      app.add_subcommand("convert", "Convert a document (.tesk, .html or legacy) to .tesk, .html or .docx");
  convert->add_option("IN", options.input, "The document to read")->required();
  convert->add_option("OUT", options.output, "The file to write")->required();
  CLI::App* render = app.add_subcommand("render", "Draw one page of a document as PNG");
  render->add_option("IN", options.input, "The document to read")->required();
  render->add_option("OUT", options.output, "The PNG file to write")->required();
  render->add_option("--page", options.page, "The page to draw, from 1")
      ->check(CLI::Validator(
          [](const std::string& page) -> std::string {
            // What is no number is CLI11's to refuse.
            char* end = nullptr;
            // "0" and "-3" are read to their end and are below 1, so they get the message. "2x"
            // stops at the x, passes here and is left to CLI11's own conversion.
            const long long number = std::strtoll(page.c_str(), &end, 10);
            return end && *end == '\0' && number < 1 ? "pages count from 1" : "";
          },
          "PAGE"));
  render->add_option("--dpi", options.dpi, "Pixels per inch")->check(CLI::Range(1, kMaxDpi));
  CLI::App* script = app.add_subcommand("script", "Run JSON requests, one a line, from FILE or standard input");
  script->add_option("FILE", options.script, "The requests to run");
  // The loops bind one field to several subcommands. An option is known only to the subcommands in
  // its list: render, for example, has no --deterministic, so the field stays false there.
  for (CLI::App* command : {convert, render, script})
    command->add_option("--variables", options.variables, "A JSON object of expression values");
  for (CLI::App* command : {convert, render})
    command->add_option("--resources", options.resources, "A folder linked pictures and style sheets may come from")
        ->check(CLI::ExistingDirectory);
  for (CLI::App* command : {convert, script})
    command->add_flag("--deterministic", options.deterministic, "Fixed dates and versions in exports");
  convert->add_flag("--pretty", options.pretty, "Indented XML in a .docx");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // The help and version exceptions derive from CLI::ParseError, so their handlers must stand
    // before the one for ParseError, which would otherwise report them as usage errors.
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    // One line: what was wrong, and where to read how it goes.
    const std::vector<CLI::App*> commands = app.get_subcommands();
    // A mistake after "render" points to "tesk render --help"; one made before a subcommand was
    // recognized points to "tesk --help".
    const std::string help = commands.empty() ? "tesk --help" : "tesk " + commands.front()->get_name() + " --help";
    return FailUsage(std::string(error.what()) + " (see " + help + ")");
  }
  if (app.get_subcommands().empty()) {
    std::cout << app.help();
    return 0;
  }

  std::string badFolder;
  // Done before the component is loaded and before a document is opened, so the folders are
  // already set when linked files are looked up. badFolder receives the one that was refused.
  if (!nubo::host::SetResourceFolders(options.resources, badFolder)) {
    std::cerr << "tesk: --resources " << badFolder << ": not a folder\n";
    return kExitUsage;
  }

  // Declared before the component reference, because locals are destroyed in reverse order: the
  // reference is released first, the loader goes after it.
  nubo::host::HostLoader loader;
  const nubo::VRefPtr<nubo::CTesk> tesk = nubo::host::LoadComponent(loader, "tesk");
  if (!tesk) return kExitFailure;
  // The component's alerts (the log of a legacy import) go to standard error.
  nubo::sLONG flags = nubo::TESK_OPTION_SHOW_IMPORT_LOG;
  if (options.deterministic) flags |= nubo::TESK_OPTION_DETERMINISTIC_OUTPUT;
  tesk->SetOptionFlags(flags);
  nubo::VAlert::SetPresenter([&options](const VString& message, const VString& secondText) {
    std::cerr << "tesk: " << (options.input.empty() ? std::string() : options.input + ": ") << message.ToUTF8() << "\n";
    if (!secondText.IsEmpty()) std::cerr << secondText.ToUTF8() << "\n";
  });
  nubo::host::HostExpressions expressions;
  if (!LoadVariables(expressions, options.variables)) return kExitFailure;
  // Registered only after the variables are loaded and before a command runs, so expressions met
  // during the work can find their values.
  nubo::SetSpanTextRefDelegate(&expressions);
  // A run without a subcommand has already returned, so what is neither convert nor render must be
  // script.
  int result = convert->parsed()  ? Convert(*tesk, options)
               : render->parsed() ? Render(*tesk, options)
                                  : Script(*tesk, options);
  // The registered pointer refers to the local expressions object, so it is withdrawn before that
  // object goes out of scope.
  nubo::SetSpanTextRefDelegate(nullptr);
  nubo::VAlert::SetPresenter(nullptr);
  return result;
}

}  // namespace

int main(int argc, char** argv) { return nubo::host::RunReportingExceptions("tesk", Run, argc, argv); }
