/*
 * Checks an SQLite wrapper against real database files: how bound values and rows convert, what a
 * transaction keeps, which error a failed call leaves, and that blocks sent from several threads
 * do not interleave. Each test starts with a new file holding an empty person table and mostly
 * reaches the connection through blocks handed to the queue. Assertions in a block sit inside a
 * lambda, so a fatal one ends that block alone and the test body carries on after it.
 */
#include "PlatformTest.h"

#include "DatabaseQueue.h"
#include "NSFileManager.h"

#include <sqlite3.h>

#include <stdexcept>
#include <thread>

namespace {
class DatabaseQueueTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Naming the file after the running test keeps the tests from sharing a database.
        path = NSFileManager::documentsDirectory() + "/" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite";
        // A file left by an earlier run would already hold the person table and make CREATE TABLE
        // fail, so it has to go before the queue opens the path.
        NSFileManager::defaultManager().removeItemAtPath(path);
        queue = DatabaseQueue::databaseQueueWithPath(path);
        queue->inDatabase([](Database& db) {
            ASSERT_TRUE(db.executeUpdate("CREATE TABLE person (id INTEGER PRIMARY KEY, name TEXT, age INTEGER)"));
        });
    }

    long long count()
    {
        long long n = -1;
        queue->inDatabase([&](Database& db) {
            auto rows = db.executeQuery("SELECT count(*) AS n FROM person");
            // A failed query gives -1, which no real count can equal, so it cannot pass for an
            // empty table.
            n = rows ? rows->at(0)["n"].get<long long>() : -1;
        });
        return n;
    }

    std::string path;
    std::shared_ptr<DatabaseQueue> queue;
};
} // namespace

TEST_F(DatabaseQueueTest, RowsComeBackAsDictionariesOfTypedValues)
{
    queue->inDatabase([](Database& db) {
        // The columns have no declared type, so SQLite applies no affinity and keeps each value as
        // it was bound. In a TEXT column 42 would come back as a string.
        ASSERT_TRUE(db.executeUpdate("CREATE TABLE sample (i, r, t, n, b, flag, list)"));
        // The blob is a literal in the SQL, so six arguments fill seven columns and the last two
        // go to flag and list.
        ASSERT_TRUE(db.executeUpdate("INSERT INTO sample VALUES (?, ?, ?, ?, x'00ff10', ?, ?)",
                                     {42, 2.5, "上海", nullptr, true, nlohmann::json::array({1, "a"})}));
        EXPECT_EQ(db.lastInsertRowId(), 1);
        EXPECT_EQ(db.changes(), 1);
        auto rows = db.executeQuery("SELECT * FROM sample");
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u);
        // Blobs come back as Base64: the bytes 00 ff 10 give AP8Q. SQLite has no boolean or array
        // type, so true returns as 1 and the array as its JSON text.
        EXPECT_EQ(rows->at(0), (nlohmann::json{{"i", 42},
                                               {"r", 2.5},
                                               {"t", "上海"},
                                               {"n", nullptr},
                                               {"b", "AP8Q"},
                                               {"flag", 1},
                                               {"list", "[1,\"a\"]"}}));
        // No match is not a failure: the result still tests true and is merely empty.
        auto none = db.executeQuery("SELECT * FROM sample WHERE i = ?", {7});
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->empty());
    });
}

TEST_F(DatabaseQueueTest, BoundValuesHoldingQuotesAreStoredAsData)
{
    // Pasted into the SQL, the quote and parenthesis would close the value and the rest would drop
    // the table.
    const std::string name = "Robert'); DROP TABLE person; --\"";
    queue->inDatabase([&](Database& db) {
        ASSERT_TRUE(db.executeUpdate("INSERT INTO person (name, age) VALUES (?, ?)", {name, 30}));
        auto rows = db.executeQuery("SELECT name FROM person WHERE name = ?", {name});
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ(rows->at(0)["name"], name);
        // Shows that the table survived, and that the lookup ignores case, since it was created as
        // person.
        EXPECT_TRUE(db.tableExists("PERSON"));

        const std::string odd = "odd\"table";
        // Identifiers cannot be bound as parameters, so the name is wrapped in quotes and the
        // quote inside it is doubled.
        ASSERT_TRUE(db.executeUpdate("CREATE TABLE " + Database::quoteIdentifier(odd) + " (x)"));
        EXPECT_TRUE(db.tableExists(odd));
    });
    EXPECT_EQ(Database::quoteIdentifier("a\"b"), "\"a\"\"b\"");
}

TEST_F(DatabaseQueueTest, TransactionsCommitOrRollBack)
{
    queue->inTransaction([](Database& db, bool& rollback) {
        db.executeUpdate("INSERT INTO person (name) VALUES (?)", {"kept"});
        rollback = false;
    });
    queue->inTransaction([](Database& db, bool& rollback) {
        db.executeUpdate("INSERT INTO person (name) VALUES (?)", {"dropped"});
        db.executeUpdate("INSERT INTO person (name) VALUES (?)", {"dropped too"});
        rollback = true;
    });
    // A throwing block must undo its insert and still let the exception reach the caller. Of the
    // four rows inserted in this test, just the first stays.
    EXPECT_THROW(queue->inTransaction([](Database& db, bool&) {
        db.executeUpdate("INSERT INTO person (name) VALUES (?)", {"thrown"});
        throw std::runtime_error("block failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(count(), 1);
    queue->inDatabase([](Database& db) { EXPECT_FALSE(db.inTransaction()); });

    // A second queue on the same file sees only what was committed.
    auto other = DatabaseQueue::databaseQueueWithPath(path);
    other->inDatabase([](Database& db) {
        auto rows = db.executeQuery("SELECT name FROM person");
        ASSERT_TRUE(rows);
        EXPECT_EQ(*rows, (std::vector<nlohmann::json>{{{"name", "kept"}}}));
    });
}

TEST_F(DatabaseQueueTest, FailuresLeaveTheLastError)
{
    queue->inDatabase([](Database& db) {
        EXPECT_FALSE(db.executeUpdate("INSRT INTO person VALUES (1)"));
        EXPECT_EQ(db.lastErrorCode(), SQLITE_ERROR);
        EXPECT_NE(db.lastErrorMessage().find("syntax error"), std::string::npos) << db.lastErrorMessage();

        EXPECT_FALSE(db.executeQuery("SELECT * FROM nowhere"));
        EXPECT_NE(db.lastErrorMessage().find("no such table"), std::string::npos) << db.lastErrorMessage();

        // SQLite reads an unbound parameter as NULL and would number the row itself, so the insert
        // would succeed if the arguments were not counted.
        EXPECT_FALSE(db.executeUpdate("INSERT INTO person (id) VALUES (?)", {})); // an argument short
        EXPECT_EQ(db.lastErrorCode(), SQLITE_RANGE);
        EXPECT_FALSE(db.executeUpdate("INSERT INTO person (id) VALUES (?)", {1, 2})); // one too many
        EXPECT_EQ(db.lastErrorCode(), SQLITE_RANGE);

        EXPECT_TRUE(db.executeUpdate("INSERT INTO person (id) VALUES (1)"));
        EXPECT_FALSE(db.executeUpdate("INSERT INTO person (id) VALUES (1)"));
        // The low byte is the primary result code. An extended code adds detail above it: 1555,
        // for a primary key clash, is 19 in its low byte.
        EXPECT_EQ(db.lastErrorCode() & 0xff, SQLITE_CONSTRAINT);

        // A call that succeeds clears the error left by the failed insert.
        EXPECT_TRUE(db.executeQuery("SELECT 1"));
        EXPECT_EQ(db.lastErrorCode(), SQLITE_OK);
        EXPECT_EQ(db.lastErrorMessage(), "");
    });

    // SQLite creates a missing file but not a missing folder, so this open fails.
    Database unopenable(NSFileManager::documentsDirectory() + "/no/such/folder/x.sqlite");
    EXPECT_FALSE(unopenable.open());
    EXPECT_NE(unopenable.lastErrorCode(), SQLITE_OK);
    EXPECT_FALSE(unopenable.executeUpdate("SELECT 1"));
}

TEST_F(DatabaseQueueTest, UpdatesRunEveryStatementWithTheirArgumentsInOrder)
{
    queue->inDatabase([](Database& db) {
        // The arguments form one list across both statements: "a" fills the first placeholder,
        // then "b" and 7 fill the two of the second statement.
        ASSERT_TRUE(db.executeUpdate(
            "INSERT INTO person (name) VALUES (?); INSERT INTO person (name, age) VALUES (?, ?);", {"a", "b", 7}));
        auto rows = db.executeQuery("SELECT name, age FROM person ORDER BY id");
        ASSERT_TRUE(rows);
        EXPECT_EQ(*rows, (std::vector<nlohmann::json>{{{"name", "a"}, {"age", nullptr}}, {{"name", "b"}, {"age", 7}}}));
        EXPECT_FALSE(db.executeQuery("SELECT 1; SELECT 2")); // a query is one statement
    });
}

TEST_F(DatabaseQueueTest, BlocksFromManyThreadsRunOneAtATime)
{
    queue->inDatabase([](Database& db) {
        db.executeUpdate("PRAGMA synchronous = OFF"); // many small commits: no waiting on the disk
        db.executeUpdate("INSERT INTO person (id, age) VALUES (1, 0)");
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < 25; ++i) {
                queue->inDatabase([](Database& db) { // read, then write: lost updates if blocks overlapped
                    auto rows = db.executeQuery("SELECT age FROM person WHERE id = 1");
                    const long long age = rows->at(0)["age"].get<long long>();
                    db.executeUpdate("UPDATE person SET age = ? WHERE id = 1", {age + 1});
                });
            }
        });
    }
    // The threads must end before the final read, and destroying a std::thread that is still
    // joinable would end the program.
    for (auto& thread : threads)
        thread.join();
    // Four threads adding 1 twenty-five times each make 100. A lost update would leave less.
    queue->inDatabase(
        [](Database& db) { EXPECT_EQ(db.executeQuery("SELECT age FROM person WHERE id = 1")->at(0)["age"], 100); });
}
