// The maintenance commands, run as a player would run them: the real binary against a fresh,
// a damaged and a configured data folder, with a local HTTPS log index.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/preference_store.h"
#include "support/files.h"
#include "support/https_server.h"
#include "support/temp_dir.h"

namespace {

// Runs the maintenance commands of the real binary through a shell and checks their exit codes,
// standard output and standard error. A test first prepares the data folder, with a
// PreferenceStore, a raw SQLite connection or plain files, then calls melorix() or run(), which
// both go through execute() and give back an Output. Each command is a process of its own, so what
// one saves reaches the next only through the folder on disk. A store that a test fills is closed
// by its scope before a command starts.
struct Output {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Each test has a fixture object of its own and so its own temporary folder; nothing saved by one
// test reaches another.
class MaintenanceCommands : public ::testing::Test {
  protected:
    // Runs `melorix ARGS --data-dir DATA` with the given settings in its environment.
    Output melorix(const std::string& args, const std::string& environment = "") {
        // The environment stands before the binary as NAME=value words, which the shell sets for
        // this run alone. The data folder is added after the arguments, so a test that places or
        // names it differently calls run().
        return execute(environment + " " + MELORIX_BINARY + " " + args + " --data-dir " +
                       data().string());
    }

    Output execute(const std::string& command) {
        // One error file serves all runs of a test: the shell empties it as each command starts,
        // so err holds the lines of the last one. This relies on the commands running one after
        // the other.
        const auto errFile = temp_.path() / "stderr.txt";
        FILE* pipe = popen((command + " 2>" + errFile.string()).c_str(), "r");
        Output result;
        std::array<char, 4096> buffer{};
        // fgets() stops at a line end or after 4095 characters; joining the pieces brings longer
        // lines back whole. The output is read to its end before pclose() waits, so a command with
        // much to print does not block.
        while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
            result.out += buffer.data();
        result.exitCode = WEXITSTATUS(pclose(pipe));
        result.err = testsupport::readBytes(errFile);
        return result;
    }

    // Runs `melorix ARGS` as given.
    Output run(const std::string& args) {
        return execute(std::string(MELORIX_BINARY) + " " + args);
    }

    std::filesystem::path data() const { return temp_.path() / "data"; }

    // A remote configuration file naming the test log index and its credentials.
    std::string configWithLogIndex(const diagtest::HttpsServer& server) {
        // ADS_Integration plays no part in reaching the log index:
        // ConfigPrintsEverySettingWithSecretsMasked reads it back, first from the fetched and then
        // from the cached configuration.
        nlohmann::json config = {{"ELK_URL", server.url()},
                                 {"ELK_User", "tester"},
                                 {"ELK_Pwd", kPassword},
                                 {"ELK_RequestTimeout", 60000},
                                 {"ADS_Integration", "house"}};
        const auto file = temp_.path() / "remote.json";
        std::ofstream(file) << config.dump();
        return file.string();
    }

    // Tests search whole outputs for this text, so it must be one that would not turn up there by
    // chance.
    static constexpr const char* kPassword = "pw-9f8e7d6c";
    testsupport::TempDir temp_;
};

TEST_F(MaintenanceCommands, PrefsListsAndDeletesKeysAndHidesProtectedValues) {
    {
        // One number and one string, to see that the listing keeps their types: 250 comes back as
        // a JSON number, and the stored {} as a string, not as an object.
        engine::PreferenceStore store(data());
        store.setInt("wallet", 250);
        store.setString("LevelsConfiguration", "{}");
    }
    const auto listed = melorix("prefs");
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const auto json = nlohmann::json::parse(listed.out);
    EXPECT_EQ(json["wallet"], 250);
    EXPECT_EQ(json["LevelsConfiguration"], "{}");
    // The bundled default was fetched first and cached in protected storage.
    EXPECT_EQ(json["RemoteConfiguration"], "<protected>");

    ASSERT_EQ(melorix("prefs delete wallet").exitCode, 0);
    // The listing comes from a new process, so the key has to be gone from the disk and not just
    // from the memory of the command that deleted it.
    EXPECT_FALSE(nlohmann::json::parse(melorix("prefs").out).contains("wallet"));
}

// A key that is not saved (a typing slip, or one already gone) is no silent success.
TEST_F(MaintenanceCommands, DeletingAKeyThatIsNotSavedSaysSoAndFails) {
    {
        engine::PreferenceStore store(data());
        store.setInt("wallet", 250);
    }
    const auto slip = melorix("prefs delete walet");
    EXPECT_EQ(slip.exitCode, 1);
    EXPECT_EQ(slip.out, "");
    EXPECT_NE(slip.err.find("melorix: prefs delete: no saved key named walet"), std::string::npos)
        << slip.err;
    // The misspelt deletion must not touch the key that resembles it.
    EXPECT_EQ(nlohmann::json::parse(melorix("prefs").out)["wallet"], 250);

    // The same command gives 0 the first time and 1 the second: it succeeds only when there was a
    // key to remove.
    ASSERT_EQ(melorix("prefs delete wallet").exitCode, 0);
    const auto again = melorix("prefs delete wallet");
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("no saved key named wallet"), std::string::npos) << again.err;
}

TEST_F(MaintenanceCommands, TheDataFolderMayBeNamedBeforeOrAfterTheCommand) {
    {
        // Two keys, one for each position of the option, so that each deletion can be told from
        // the other.
        engine::PreferenceStore store(data());
        store.setInt("wallet", 40);
        store.setInt("bestScore", 7);
    }
    const std::string folder = " --data-dir " + data().string();
    // run() is used because melorix() would add the data folder a second time.
    ASSERT_EQ(run(folder + " prefs delete wallet").exitCode, 0);
    ASSERT_EQ(run("prefs delete bestScore" + folder).exitCode, 0);
    const auto json = nlohmann::json::parse(run("prefs" + folder).out);
    EXPECT_FALSE(json.contains("wallet"));
    EXPECT_FALSE(json.contains("bestScore"));
}

TEST_F(MaintenanceCommands, StoredBytesThatAreNoTextStillPrintAndLegacySecretsStayHidden) {
    {
        engine::PreferenceStore store(data());
        // The bytes ff and fe occur in no valid UTF-8 text, while the printed JSON has to parse.
        // The test therefore checks only how the value begins and leaves open what the listing
        // makes of the two bytes.
        store.setString("LevelsConfiguration", "{\"\xff\xfe");
        // Saved here as an ordinary string with a readable password in it; the listing has to hide
        // it all the same.
        store.setString("RemoteConfiguration", std::string("{\"ELK_Pwd\":\"") + kPassword + "\"}");
    }
    const auto listed = melorix("prefs");
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const auto json = nlohmann::json::parse(listed.out);
    EXPECT_TRUE(json["LevelsConfiguration"].get<std::string>().starts_with("{\""));
    EXPECT_EQ(json["RemoteConfiguration"], "<protected>");
    // Searches the raw output rather than one JSON field, so the password would be found wherever
    // it was printed.
    EXPECT_EQ(listed.out.find(kPassword), std::string::npos);
}

TEST_F(MaintenanceCommands, AdsAreOnUntilThePlayerSwitchesThemOff) {
    struct Step {
        const char* args;
        const char* says;
    };
    const Step steps[] = {
        {"ads", "ads: on\n"},
        {"ads off", "ads: off\n"},
        {"ads", "ads: off\n"},
        {"ads on", "ads: on\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.args);
        const auto result = melorix(step.args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, step.says);
    }
    // Exit code 2 is for arguments the command does not accept; 1 is for a command that was
    // understood but failed.
    EXPECT_EQ(melorix("ads maybe").exitCode, 2);
}

// The two player options of the options panel, with their defaults: symbols on, motion not
// reduced. Each command switches only its own key.
TEST_F(MaintenanceCommands, ThePlayerOptionsKeepTheirDefaultsUntilSwitched) {
    struct Step {
        const char* args;
        const char* says;
    };
    // After a switch of one option the other is asked for, which would show a command that writes
    // the wrong key. The steps build on each other and leave both options on.
    const Step steps[] = {
        {"symbols", "symbols: on\n"},
        {"reduce-motion", "reduce-motion: off\n"},
        {"symbols off", "symbols: off\n"},
        {"reduce-motion", "reduce-motion: off\n"},
        {"reduce-motion on", "reduce-motion: on\n"},
        {"symbols", "symbols: off\n"},
        {"symbols on", "symbols: on\n"},
        {"reduce-motion", "reduce-motion: on\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.args);
        const auto result = melorix(step.args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, step.says);
    }
    const auto listed = melorix("prefs");
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const auto json = nlohmann::json::parse(listed.out);
    // On is stored as 1 for both keys, so a ReduceMotion of 1 means reduced motion, the opposite
    // of its default.
    EXPECT_EQ(json["ColourSymbols"], 1);
    EXPECT_EQ(json["ReduceMotion"], 1);
    EXPECT_EQ(melorix("symbols maybe").exitCode, 2);
    // 1 is how on is stored, yet the command line does not take it.
    EXPECT_EQ(melorix("reduce-motion 1").exitCode, 2);
}

TEST_F(MaintenanceCommands, LevelsPrintsTheCatalogueAndSavesItOnRequest) {
    const auto text = melorix("levels");
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("3 Rock type:Level scene:2"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("10 Purchased played:0 times"), std::string::npos) << text.out;

    const auto saved = melorix("levels --json --save");
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    // parse() throws on anything before or after the JSON value, so this also checks that saving
    // adds no line of its own to standard output.
    const auto json = nlohmann::json::parse(saved.out);
    // The counts, like the sample lines above, follow the catalogue and have to change with it.
    EXPECT_EQ(json["Scenes"].size(), 10u);
    EXPECT_EQ(json["LevelsStats"].size(), 8u);
    EXPECT_TRUE(nlohmann::json::parse(melorix("prefs").out).contains("LevelsConfiguration"));
}

TEST_F(MaintenanceCommands, ADamagedCatalogueIsLoggedShippedAndComesBackFresh) {
    testsupport::TempDir tls;
    const diagtest::TestCertificates certificates(tls.path());
    diagtest::HttpsServer index(certificates);
    {
        engine::PreferenceStore store(data());
        // Cut off in the middle of an array: the key exists, but its text cannot be parsed.
        store.setString("LevelsConfiguration", "{\"LevelsStats\": [ {broken");
    }
    // The run waits for its shipment however loaded the machine is (not just two seconds).
    const auto result = melorix(
        "levels --remote-config " + configWithLogIndex(index),
        "MELORIX_CA_BUNDLE=" + certificates.ca.string() + " MELORIX_SHIPPING_GRACE_MS=60000");
    // Damage to the saved catalogue is reported but does not fail the command, which goes on to
    // print a fresh one.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("kelvo-script:  kelvo-script: LevelConfiguration.LoadLevels "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("5 Purchased played:0 times"), std::string::npos) << result.out;

    bool shipped = false;
    // Other lines may be shipped as well. Every request must have the right form, but one with the
    // message is enough, and |= keeps a hit once it is found.
    for (const auto& request : index.seen()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.path.starts_with("/app.logs-")) << request.path;
        const auto document = nlohmann::json::parse(request.body);
        shipped |= document["Message"].get<std::string>().find("LevelConfiguration.LoadLevels") !=
                   std::string::npos;
    }
    EXPECT_TRUE(shipped) << "the error line was not shipped to the log index\n" << result.err;
    EXPECT_EQ(result.out.find(kPassword), std::string::npos);
    EXPECT_EQ(result.err.find(kPassword), std::string::npos);
}

TEST_F(MaintenanceCommands, ConfigPrintsEverySettingWithSecretsMasked) {
    testsupport::TempDir tls;
    const diagtest::TestCertificates certificates(tls.path());
    diagtest::HttpsServer index(certificates);
    const std::string source = configWithLogIndex(index);

    const auto fetched = melorix("config --remote-config " + source);
    ASSERT_EQ(fetched.exitCode, 0) << fetched.err;
    auto json = nlohmann::json::parse(fetched.out);
    EXPECT_EQ(json["status"], "Success");
    EXPECT_EQ(json["origin"], "Remote");
    EXPECT_EQ(json["ADS_Integration"], "house");
    // The user name is masked like the password. The printed names differ from those of the
    // source: ELK_Pwd appears as ElasticPwd.
    EXPECT_EQ(json["ElasticPwd"], "<secret>");
    EXPECT_EQ(json["ElasticUser"], "<secret>");
    EXPECT_EQ(fetched.out.find(kPassword), std::string::npos);
    EXPECT_EQ(fetched.err.find(kPassword), std::string::npos);

    // Unreachable next time: the cached configuration of the earlier run is used, and the
    // command fails all the same.
    const auto offline = melorix("config --remote-config http://127.0.0.1:9/none.json");
    EXPECT_EQ(offline.exitCode, 1) << offline.err;
    json = nlohmann::json::parse(offline.out);
    EXPECT_EQ(json["status"], "Failed");
    EXPECT_EQ(json["ADS_Integration"], "house");
    EXPECT_EQ(json["ElasticURL"], index.url());
    EXPECT_NE(offline.err.find("; the configuration cached by an earlier run applies"),
              std::string::npos)
        << offline.err;
}

// A source that cannot be used leaves a fresh data folder with the bundled defaults, not with
// every setting blank; one line says what went wrong and what applies, and `config` fails.
TEST_F(MaintenanceCommands, ASourceThatCannotBeUsedFallsBackOnTheBundledDefaults) {
    // The expected values come from the bundled file itself, so the test follows a change of the
    // defaults. The path goes up twice from the binary: build/bin/melorix leads to
    // build/assets/remote-config.json.
    const nlohmann::json bundled = nlohmann::json::parse(
        testsupport::readBytes(std::filesystem::path(MELORIX_BINARY).parent_path().parent_path() /
                               "assets" / "remote-config.json"));
    const auto missing = temp_.path() / "missing.json";
    const auto folder = temp_.path() / "a-folder";
    std::filesystem::create_directories(folder);
    const auto notJson = temp_.path() / "words.json";
    std::ofstream(notJson) << "just words";
    struct Case {
        std::string source;
        std::string says;  // after "warning: remote-config: "
    };
    // Reading /dev/zero would never end, so it has to be refused for its type, before its content.
    // The words file fails at byte 1 because no JSON value begins with "ju".
    const Case cases[] = {
        {missing.string(), missing.string() + ": no such file"},
        {folder.string(), folder.string() + ": a folder, not a file"},
        {"/dev/zero", "/dev/zero: not a regular file"},
        {notJson.string(), notJson.string() + " is not JSON (error at byte 1)"},
        {"http://127.0.0.1:9/none.json", "http://127.0.0.1:9/none.json did not answer: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // A configuration cached in the folder would be used before the bundled defaults, so each
        // case starts without the folder.
        std::filesystem::remove_all(data());
        const auto result = melorix("config --remote-config " + c.source);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        const auto json = nlohmann::json::parse(result.out);
        EXPECT_EQ(json["status"], "Failed");
        EXPECT_EQ(json["ADS_Integration"], bundled["ADS_Integration"]);
        EXPECT_EQ(json["ELK_RequestTimeout"], bundled["ELK_RequestTimeout"]);
        EXPECT_EQ(json["RewardPlacement"], bundled["Placement_Name_RewardVideo"]);
        EXPECT_EQ(json["Banner_2"]["placement"], bundled["Placement_Name_Banner_2"]);
        std::vector<std::string> lines;
        std::istringstream err(result.err);
        // Keeps only the lines that name remote-config: other messages do not matter here, but a
        // second one about the same source fails the count below.
        for (std::string line; std::getline(err, line);) {
            if (line.find("remote-config") != std::string::npos)
                lines.push_back(line);
        }
        ASSERT_EQ(lines.size(), 1u) << result.err;
        EXPECT_TRUE(lines[0].starts_with("warning: remote-config: " + c.says)) << lines[0];
        // The beginning and the end are checked apart because the reason between them is left open
        // for the source that does not answer.
        EXPECT_TRUE(lines[0].ends_with("; the bundled defaults apply")) << lines[0];
    }
    // A game run goes on with them, and the run itself succeeds.
    std::filesystem::remove_all(data());
    const auto game = melorix("--headless --frames 30 --remote-config " + missing.string());
    EXPECT_EQ(game.exitCode, 0) << game.err;
    EXPECT_EQ(nlohmann::json::parse(game.out)["remoteConfigStatus"], 1);
    EXPECT_NE(game.err.find("warning: remote-config: " + missing.string() +
                            ": no such file; the bundled defaults apply"),
              std::string::npos)
        << game.err;
    EXPECT_EQ(nlohmann::json::parse(melorix("config").out)["ADS_Integration"],
              bundled["ADS_Integration"]);
}

TEST_F(MaintenanceCommands, DebugLinesReachStandardErrorOnlyWhenVerbose) {
    struct Case {
        std::string args;
        bool verbose;
        int exitCode = 0;
        std::string environment = "";
    };
    // Nothing creates this file, so both `config` cases fail with 1, and only their debug lines
    // differ.
    const std::string missing = (temp_.path() / "missing.json").string();
    // Each deletion finds the wallet gone but the first, and fails the same either way.
    const Case cases[] = {
        {"prefs", false},
        {"prefs -v", true},
        {"-v prefs", true},
        {"--verbose levels", true},
        {"prefs", true, 0, "MELORIX_LOG=debug"},
        {"prefs", false, 0, "MELORIX_LOG=warning"},
        {"prefs delete wallet", false, 1},
        {"prefs delete wallet --verbose", true, 1},
        {"prefs -v delete wallet", true, 1},
        {"levels", false},
        {"levels --json -v", true},
        {"config --remote-config " + missing, false, 1},
        {"config --verbose --remote-config " + missing, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment + " " + c.args);
        const auto result = melorix(c.args, c.environment);
        ASSERT_EQ(result.exitCode, c.exitCode) << result.err;
        // "Dispatcher started" serves as the sample debug line. Comparing its presence with
        // c.verbose checks both directions: it must show when asked for and be absent otherwise.
        EXPECT_EQ(result.err.find("Dispatcher started") != std::string::npos, c.verbose)
            << result.err;
        std::istringstream lines(result.err);
        for (std::string line; std::getline(lines, line);) {
            // The sample line alone would miss other debug output, so in a quiet run every line
            // must be an error or a warning.
            if (!c.verbose) {
                EXPECT_TRUE(line.starts_with("error: ") || line.starts_with("warning: ")) << line;
            }
        }
        if (c.args.starts_with("config")) {
            EXPECT_NE(result.err.find("warning: remote-config: " + missing), std::string::npos)
                << "warnings show either way\n"
                << result.err;
        }
    }
    for (const char* command : {"prefs", "prefs delete", "levels", "config"}) {
        // run() names no data folder, so help has to answer without one.
        const auto help = run(std::string(command) + " --help");
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("-v,--verbose"), std::string::npos) << command << help.out;
    }
}

// A command whose change was not saved says so and fails, whatever else it printed.
TEST_F(MaintenanceCommands, ACommandWhoseSaveFailedExitsWithOne) {
    // A data folder that is a file: refused before the command starts, nothing kept in memory.
    const auto plainFile = temp_.path() / "plain-file";
    std::ofstream(plainFile) << "x";
    // A store that refuses every change, as a full or failing disk would.
    const auto refusing = temp_.path() / "refusing";
    {
        // The store is made and filled before the triggers exist: they need its table, and they
        // would refuse this value too.
        engine::PreferenceStore store(refusing);
        store.setInt("wallet", 250);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((refusing / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    for (const char* change : {"INSERT", "UPDATE", "DELETE"}) {
        // RAISE(ABORT) in a BEFORE trigger fails the statement and undoes what it changed, while
        // opening and reading go on working, so a command gets as far as its save. Triggers are
        // kept in the database file and therefore also bind the process that opens it next.
        const std::string trigger = std::string("CREATE TRIGGER refuse_") + change + " BEFORE " +
                                    change +
                                    " ON preferences BEGIN SELECT RAISE(ABORT, 'disk refused'); "
                                    "END;";
        EXPECT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);

    struct Case {
        // A reference to plainFile or refusing, which both outlive the array of cases.
        const std::filesystem::path& folder;
        const char* command;
        const char* says;
    };
    // The plain file is refused before the command begins, so its three cases share one text. With
    // the refusing store each command reaches its own save and reports in its own words.
    const Case cases[] = {
        {plainFile, "prefs delete wallet", "cannot hold data: it is a file, not a folder"},
        {plainFile, "levels --save", "cannot hold data: it is a file, not a folder"},
        {refusing, "prefs delete wallet", "melorix: prefs delete: wallet could not be removed"},
        {refusing, "levels --save", "melorix: levels: the catalogue could not be saved"},
        {plainFile, "ads off", "cannot hold data: it is a file, not a folder"},
        {refusing, "ads off", "melorix: ads: the switch could not be saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.filename().string() + ": " + c.command);
        const auto result = run(std::string(c.command) + " --data-dir " + c.folder.string());
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    // Reads are not refused, so the store itself can show that the failed deletion left the 250 in
    // place.
    EXPECT_EQ(engine::PreferenceStore(refusing).getInt("wallet"), 250);
}

TEST_F(MaintenanceCommands, ConfigPrintsUrlsWithoutTheirUserInformation) {
    struct Case {
        const char* setting;
        const char* printedAs;
        std::string stored;
        std::string printed;
    };
    const std::string password = kPassword;
    // The app link keeps its query, which names the app, while the log index loses its query and
    // keeps its path. In the last case the @ comes after the first slash of the path and so marks
    // no user information: the address must be printed unchanged.
    const Case cases[] = {
        // The log index's query could only carry a key: it goes too.
        {"ELK_URL", "ElasticURL", "https://tester:" + password + "@127.0.0.1:9/logs?key=t0ken",
         "https://127.0.0.1:9/logs"},
        {"ELK_URL", "ElasticURL", "https://tester:" + password + "@127.0.0.1:9",
         "https://127.0.0.1:9"},
        {"Link_app_android", "LinkAppAndroid",
         "https://tester:" + password + "@play.example/details?id=com.melorix.game",
         "https://play.example/details?id=com.melorix.game"},
        {"Link_app_ios", "LinkAppIos", "https://apps.example/app/melorix@id6",
         "https://apps.example/app/melorix@id6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const auto file = temp_.path() / "remote.json";
        // Each case replaces the file with a single setting, so what is printed under printedAs
        // comes from this case.
        std::ofstream(file) << nlohmann::json{{c.setting, c.stored}}.dump();
        // Run with --verbose so that the debug lines are searched for the secrets as well.
        const auto result = melorix("config --verbose --remote-config " + file.string());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(nlohmann::json::parse(result.out)[c.printedAs], c.printed);
        for (const char* secret : {kPassword, "t0ken"}) {
            EXPECT_EQ(result.out.find(secret), std::string::npos) << result.out;
            EXPECT_EQ(result.err.find(secret), std::string::npos) << result.err;
        }
    }
}

TEST_F(MaintenanceCommands, ADamagedStoreIsMovedAsideAndTheCommandsStillWork) {
    // An ofstream creates a file but no folder, so the data folder has to be there first.
    std::filesystem::create_directories(data());
    // A SQLite database starts with a fixed header, which these words lack, so the file cannot be
    // read as one.
    std::ofstream(data() / "prefs.sqlite3") << "this is not a database, just words";
    const auto result = melorix("prefs");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(nlohmann::json::parse(result.out).is_object());
    bool movedAside = false;
    // The name after "corrupt-" is left open, so the folder is searched for the beginning of the
    // name.
    for (const auto& entry : std::filesystem::directory_iterator(data())) {
        movedAside |= entry.path().filename().string().starts_with("prefs.sqlite3.corrupt-");
    }
    EXPECT_TRUE(movedAside);
    // The player is told as well: moving the file aside without a message naming it would fail
    // here.
    EXPECT_NE(result.err.find("prefs.sqlite3"), std::string::npos) << result.err;
}

}  // namespace
