// tovalin-cli lookup | search | similar: the three searches of the window over
// <dir>/FCCdatabase/Tovalmaster.dat, with their own notices on stderr.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/output.h"
#include "core/base/database_switch.h"
#include "core/base/program_folder.h"
#include "core/base/text.h"
#include "core/search/advanced_search.h"
#include "core/search/call_lookup.h"
#include "core/search/lookup_index.h"
#include "core/search/notices.h"
#include "core/search/similar_search.h"

namespace tovalin::cli {
namespace {

// One instance, made in RegisterSearchCommands, holds the options of all three subcommands; CLI11
// writes into its fields while parsing, and the chosen subcommand's callback reads them.
struct SearchArgs {
  std::string text;  // lookup TEXT, similar CALL
  AdvancedBoxes boxes;
  bool first_letter = false;
  std::string exclude;
};

// Binds the criteria shared by search and similar to the same SearchArgs fields, so both
// subcommands accept the same narrowing options and --exclude.
void AddNarrowingOptions(CLI::App* command, SearchArgs* args) {
  command->add_option("--name", args->boxes.name,
                      "Name criterion (surname first), e.g. --name 'Bill;William;Gill'");
  command->add_option("--address", args->boxes.address,
                      "Street address criterion, e.g. --address 'golf;course'");
  command->add_option("--pobox", args->boxes.po_box, "PO box criterion, e.g. --pobox 123");
  command->add_option("--town", args->boxes.town, "Town criterion, e.g. --town 'ger^ville'");
  command->add_option("--state", args->boxes.state,
                      "Two-letter state criterion, e.g. --state 'TX;LA'");
  command->add_option("--zip", args->boxes.zip, "Zip code criterion, e.g. --zip 787");
  command->add_option("--class", args->boxes.licence_class,
                      "Licence class criterion, its first letter (E, A, G, T, N, P), "
                      "e.g. --class 'E;A'");
  command->add_option("--exclude", args->exclude,
                      "Leave out calls of these shapes: a comma-separated list of 1x2, 2x1, "
                      "2x2, 1x3, 2x3, e.g. --exclude 1x2,2x1");
}

// The call-format filters named by --exclude; false for an unknown shape.
bool ParseExclude(std::string_view list, CallFormatFilters* filters) {
  // Takes the list one comma-separated item at a time; for "1x2, ,2x1," the trimmed items are 1x2,
  // an empty one, 2x1 and a trailing empty one, so the empties are skipped and two filters are
  // set.
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view caption = Trim(list.substr(0, comma));
    // With no comma left, the rest is the last item, and the emptied view ends the loop.
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (caption.empty()) continue;
    std::optional<CallFormat> format = CallFormatFromCaption(caption);
    if (!format) {
      std::fprintf(stderr,
                   "Unknown call format '%.*s' in --exclude (use 1x2, 2x1, 2x2, 1x3, 2x3)\n",
                   static_cast<int>(caption.size()), caption.data());
      // Stops at the first unknown shape; filters set by earlier items stay set.
      return false;
    }
    // Filters are only turned on here, so a shape named twice does no harm, and an empty list
    // leaves the filters as the caller made them.
    filters->Set(*format, true);
  }
  return true;
}

// Prints the accepted lines and turns the scan's end into the exit code.
// not_found: the notice of a search that found nothing (empty for none).
int Finish(const ScanResult& result, RowWriter& writer, std::string_view not_found) {
  // A read error still ends the writer, so the rows accepted before it are printed; a failure of
  // that output goes unreported and the read error is printed instead.
  if (result.end == ScanEnd::kReadError) {
    writer.Finish(nullptr);
    PrintMessage(result.message);
    return kExitFailure;
  }
  // A notice from the scan ends as a usage exit, after the same printing of the rows accepted so
  // far.
  if (result.end == ScanEnd::kNotice) {
    writer.Finish(nullptr);
    PrintMessage(result.message);
    return kExitUsage;
  }
  std::string error;
  // A write failure decides the exit code only after a scan that ended normally.
  if (!writer.Finish(&error)) {
    PrintMessage(error);
    return kExitFailure;
  }
  // Found() decides success; an empty result prints the not-found notice first, then any warning
  // from the scan, both on stderr.
  if (result.Found()) return kExitOk;
  if (!not_found.empty()) PrintMessage(not_found);
  if (!result.warning.empty()) PrintMessage(result.warning);
  return kExitNotFound;
}

// Runs `scan(folder, sink)` over the built database, prints the lines it
// accepts, and turns its end into the exit code; a database not built yet is
// only reported. A switch to a new database that a killed build left pending
// is finished first.
template <class Scan>
int PrintScan(const GlobalOptions& options, std::string_view not_found, Scan&& scan) {
  // A pending switch is finished before the built check and the scan, so neither of them sees a
  // folder halfway between the old and the new database pair.
  ProgramFolder folder(options.dir);
  std::string switch_error;
  if (!FinishPendingSwitch(folder.FccDir(), &switch_error)) {
    PrintMessage(switch_error);
    return kExitFailure;
  }
  if (!IsDatabaseBuilt(folder.Database())) {
    PrintMessage(kWarningNotBuilt);
    return kExitNotBuilt;
  }
  // Rows go to stdout in the global format; every notice and error goes to stderr through
  // PrintMessage.
  RowWriter writer(options.format, stdout);
  const ScanResult result = scan(folder, [&writer](std::string_view line) { writer.Add(line); });
  return Finish(result, writer, not_found);
}

int RunLookupCommand(const GlobalOptions& options, const SearchArgs& args) {
  // Each check result other than kProceed returns a usage exit before any file is opened; an empty
  // text and a malformed call share the invalid call sign notice.
  switch (CheckLookupText(args.text)) {
    case LookupCheck::kProceed:
      break;
    case LookupCheck::kWildCardWarning:
      PrintMessage(kWarningWildCard);
      return kExitUsage;
    case LookupCheck::kNothing:
    case LookupCheck::kInvalidCallSign:
      PrintMessage(kNoticeInvalidCallSign);
      return kExitUsage;
  }
  return PrintScan(options, kNoticeCallNotFound,
                   [&](const ProgramFolder& folder, const LineSink& sink) {
                     LookupIndex index(folder.FccDir());
                     // without Recpos.dat every lookup starts at the first line
                     index.Load(nullptr);
                     return RunLookup(index, args.text, {}, sink);
                   });
}

int RunSearchCommand(const GlobalOptions& options, const SearchArgs& args) {
  ScanSwitches switches;
  // Only search has --first-letter; the similar command leaves this switch at its default.
  switches.first_letter = args.first_letter;
  // The --exclude list is parsed before the criteria are checked, so a bad shape is reported even
  // when no criterion was given.
  if (!ParseExclude(args.exclude, &switches.formats)) return kExitUsage;
  switch (CheckAdvancedBoxes(args.boxes)) {
    case AdvancedCheck::kProceed:
      break;
    case AdvancedCheck::kNothingToSearch:
      std::fprintf(stderr,
                   "Nothing to search for: give at least one of --call, --name, --address, "
                   "--pobox, --town, --state, --zip, --class\n");
      return kExitUsage;
    case AdvancedCheck::kSpecialCharacters:
      PrintMessage(kNoticeQuoteAndStar);
      return kExitUsage;
  }
  return PrintScan(options, kNoticeCallNotFound,
                   [&](const ProgramFolder& folder, const LineSink& sink) {
                     return RunAdvancedScan(folder.Database(), args.boxes, switches, {}, sink);
                   });
}

int RunSimilarCommand(const GlobalOptions& options, const SearchArgs& args) {
  ScanSwitches switches;
  if (!ParseExclude(args.exclude, &switches.formats)) return kExitUsage;
  // The check sees the text as given; only the scan gets it trimmed.
  switch (CheckSimilarCriterion(args.text)) {
    case SimilarCheck::kProceed:
      break;
    case SimilarCheck::kNothingToSearch:
    case SimilarCheck::kTooShort:
      PrintMessage(kNoticeInvalidSimilarCall);
      return kExitUsage;
    case SimilarCheck::kSpecialCharacters:
      PrintMessage(kNoticeSpecialInCall);
      return kExitUsage;
  }
  // Like the window, a similar search that finds nothing says nothing.
  return PrintScan(options, {}, [&](const ProgramFolder& folder, const LineSink& sink) {
    return RunSimilarScan(folder.Database(), Trim(args.text), args.boxes, switches, {}, sink);
  });
}

}  // namespace

void RegisterSearchCommands(CLI::App& app, const GlobalOptions& options, int* exit_code) {
  // The three callbacks share this object and keep it alive through their captures; lookup's TEXT
  // and similar's CALL both bind args->text, and only the subcommand that runs writes the exit
  // code.
  auto args = std::make_shared<SearchArgs>();

  CLI::App* lookup = app.add_subcommand(
      "lookup",
      "Look up a call sign (W1AW), the calls containing a text (W1*), or the records "
      "containing a text anywhere (SMITH**)");
  lookup->add_option("TEXT", args->text, "The call sign or pattern, e.g. W1AW, 'W1*', 'SMITH**'")
      ->required();
  lookup->footer(
      "Examples:\n"
      "  tovalin-cli lookup W1AW                      The licensee of W1AW\n"
      "  tovalin-cli lookup 'W1*'                     Every call containing W1\n"
      "  tovalin-cli lookup 'SMITH**'                 Every record containing SMITH\n"
      "  tovalin-cli --format json lookup k1abc       The record as JSON");
  // options is captured by reference, so it must outlive the parse that runs this callback.
  lookup->callback([&options, exit_code, args] { *exit_code = RunLookupCommand(options, *args); });

  CLI::App* search = app.add_subcommand(
      "search",
      "Advanced search: every record that passes all given criteria (';' or, '^' and; "
      "--call may hold one '?' for a missed character)");
  // --call exists only on search; lookup and similar take the call as a positional argument.
  search->add_option("--call", args->boxes.call,
                     "Call criterion, e.g. --call 5, or a call with one missed character, "
                     "e.g. --call 'WA5?AZ'");
  AddNarrowingOptions(search, args.get());
  // Only search registers this flag, so ScanSwitches::first_letter stays false for similar.
  search->add_flag("--first-letter", args->first_letter,
                   "--name gives the first letter of the given name, e.g. --name J "
                   "--first-letter");
  search->footer(
      "A criterion matches when its text occurs anywhere in the field, in any letter case;\n"
      "';' means or, '^' means and. Every given criterion must match.\n"
      "\n"
      "Examples:\n"
      "  tovalin-cli search --state VT --class E      Extra class licensees in Vermont\n"
      "  tovalin-cli search --name smith --state 'TX;LA'\n"
      "  tovalin-cli search --call 'WA5?AZ'           Calls WA5 + one character + AZ\n"
      "  tovalin-cli search --name J --first-letter --town 'ger^ville'\n"
      "  tovalin-cli search --zip 787 --exclude 1x3,2x3");
  search->callback([&options, exit_code, args] { *exit_code = RunSearchCommand(options, *args); });

  CLI::App* similar = app.add_subcommand(
      "similar",
      "Calls of the same length and digit whose letters differ only within letter groups");
  // required() makes CLI11 reject a similar command without a call before the callback runs.
  similar->add_option("CALL", args->text, "The call sign, e.g. W5ABC")->required();
  AddNarrowingOptions(similar, args.get());
  similar->footer(
      "Examples:\n"
      "  tovalin-cli similar W5ABC                    W5ABC, W5JCD, W5KEB, ...\n"
      "  tovalin-cli similar KA5XYZ --state TX        Only those in Texas\n"
      "  tovalin-cli --raw similar W5ABC --exclude 1x2,2x1");
  similar->callback(
      [&options, exit_code, args] { *exit_code = RunSimilarCommand(options, *args); });
}

}  // namespace tovalin::cli
