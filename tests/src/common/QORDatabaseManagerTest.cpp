// The local database manager on a temporary file: tables from model classes, bound values, quoted names.
#include "PlatformTest.h"

#include "NSFileManager.h"
#include "common/QORDatabaseManager.h"

#include <gtest/gtest.h>

namespace {

using ModelMapping::Presence;

// A model with one field for each kind of column. The manager's templates take the table name from
// className and the columns from fieldTable.
struct Traveller {
    std::optional<std::string> name;
    std::optional<std::string> cardno;
    int64_t age = 0;
    double height = 0;
    bool adult = false;

    static std::string className() { return "Traveller"; }
    static const ModelMapping::FieldTable<Traveller>& fieldTable()
    {
        // Built once on first use and then shared, so handing out a reference is fine. The order
        // of the entries is the column order that the tests expect.
        static const auto t = ModelMapping::FieldTable<Traveller>()
                                  .text("name", &Traveller::name)
                                  .text("cardno", &Traveller::cardno)
                                  .integer("age", &Traveller::age)
                                  .real("height", &Traveller::height)
                                  .boolean("adult", &Traveller::adult);
        return t;
    }
};

// A class whose name would end the statement if it were pasted in unquoted.
struct Hostile {
    std::optional<std::string> value;
    // The inner double quote would close a quoted name early unless it is escaped, and the
    // trailing dashes would turn the rest of the statement into a comment.
    static std::string className() { return "Hostile\"; drop table Traveller; --"; }
    static const ModelMapping::FieldTable<Hostile>& fieldTable()
    {
        static const auto t = ModelMapping::FieldTable<Hostile>().text("value", &Hostile::value);
        return t;
    }
};

// Derives the other fields from the age, so a row can be recognised by it: age 30 gives card C30,
// height 1.8 and adult true, while age 8 gives C8, 1.58 and false.
Traveller traveller(const std::string& name, int64_t age)
{
    Traveller t;
    t.name = name;
    t.cardno = "C" + std::to_string(age);
    t.age = age;
    t.height = 1.5 + age / 100.0;
    t.adult = age >= 18;
    return t;
}

class QORDatabaseManagerTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The fixture's address keeps the file names of fixtures alive at the same time apart. An
        // address can come back in a later run, so a leftover file is removed before the manager
        // opens it.
        path = NSFileManager::temporaryDirectory() + "/qor-" + std::to_string(reinterpret_cast<uintptr_t>(this)) +
               ".sqlite";
        NSFileManager::defaultManager().removeItemAtPath(path);
        manager = std::make_unique<QORDatabaseManager>(path);
        ASSERT_TRUE(manager->createTable<Traveller>());
    }
    void TearDown() override
    {
        // The manager is destroyed first so that the file is no longer in use when it is deleted.
        manager.reset();
        NSFileManager::defaultManager().removeItemAtPath(path);
        PlatformTest::TearDown();
    }
    std::string path;
    std::unique_ptr<QORDatabaseManager> manager;
};

TEST_F(QORDatabaseManagerTest, ColumnsAreTypedByPropertyAffinity)
{
    // Columns follow the field table, a boolean is stored as integer, and extra names are added at
    // the end as text.
    EXPECT_EQ(manager->sqlStringFromClass<Traveller>({"extra"}),
              "\"name\" text,\"cardno\" text,\"age\" integer,\"height\" real,\"adult\" integer,\"extra\" text");
    // The type stands between the leading T and the first comma. An object type may carry its
    // class name in quotes; a bare @ is id, # is Class and q is long long.
    EXPECT_EQ(NSObjectQOR::typeOfProperty("T@\"NSString\",C,N,V_name"), "NSString");
    EXPECT_EQ(NSObjectQOR::typeOfProperty("T@,&,N,V_x"), "id");
    EXPECT_EQ(NSObjectQOR::typeOfProperty("T#,&,N,V_x"), "Class");
    EXPECT_EQ(NSObjectQOR::typeOfProperty("Tq,N,V_x"), "long long");
    EXPECT_EQ(QORDatabaseManagerDataTypeAffinity::affinityType("NSDate"), "numeric");
    EXPECT_EQ(QORDatabaseManagerDataTypeAffinity::affinityType("NSData"), "blob");
    // A type with no matching column kind gives no affinity instead of a default.
    EXPECT_FALSE(QORDatabaseManagerDataTypeAffinity::affinityType("NSArray"));
}

TEST_F(QORDatabaseManagerTest, InsertAndSelectRoundTrip)
{
    EXPECT_TRUE(manager->isTableExist("Traveller"));
    EXPECT_FALSE(manager->isTableExist("Nobody"));
    // Both texts hold a single quote, which would end a literal if values were pasted into the
    // statement. They must come back unchanged.
    Traveller quoted = traveller("O'Brien", 30);
    quoted.cardno = "x'); drop table Traveller; --";
    ASSERT_TRUE(manager->insertModel(quoted));
    ASSERT_TRUE(manager->insertModel(traveller("王", 8)));

    const auto all = manager->selectAllRecord<Traveller>();
    ASSERT_EQ(all.size(), 2u);
    auto found = manager->selectRecordWithClass<Traveller>({{"name", "O'Brien"}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].cardno, quoted.cardno);
    EXPECT_EQ(found[0].age, 30);
    EXPECT_DOUBLE_EQ(found[0].height, 1.8);
    EXPECT_TRUE(found[0].adult);
    // An empty condition object selects every row.
    EXPECT_EQ(manager->selectRecordWithClass<Traveller>(nlohmann::json::object()).size(), 2u);
    // The last argument asks for descending order, so false puts the eight-year-old before the one
    // aged 30.
    const auto ordered = manager->selectRecordWithClass<Traveller>(nlohmann::json::object(), "age", false);
    EXPECT_EQ(ordered.front().name, "王");
}

TEST_F(QORDatabaseManagerTest, UpdateAndDeleteMatchEveryConditionEntry)
{
    // Two rows share the name and two share the age, but only the first matches both. An update
    // that joined the conditions with "or" would change all three.
    manager->insertModel(traveller("a", 20));
    manager->insertModel(traveller("a", 21));
    manager->insertModel(traveller("b", 20));
    ASSERT_TRUE(manager->updateTableWithClass<Traveller>({{"cardno", "it's new"}}, {{"name", "a"}, {"age", 20}}));
    const auto updated = manager->selectRecordWithClass<Traveller>({{"cardno", "it's new"}});
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(updated[0].name, "a");
    EXPECT_EQ(updated[0].age, 20);

    // A value that looks like a condition stays a value.
    ASSERT_TRUE(manager->deleteRecordFromTable<Traveller>({{"name", "b' or '1'='1"}}));
    // Deleting nothing still counts as success, so the row count is what shows that the condition
    // matched no row.
    EXPECT_EQ(manager->selectAllRecord<Traveller>().size(), 3u);
    ASSERT_TRUE(manager->deleteRecordFromTable<Traveller>({{"name", "b"}}));
    EXPECT_EQ(manager->selectAllRecord<Traveller>().size(), 2u);
    // An update without conditions is refused, unlike a select, since it would rewrite the whole
    // table.
    EXPECT_FALSE(manager->updateTableWithClass<Traveller>({{"age", 1}}, nlohmann::json::object()));

    Traveller changed = traveller("c", 40);
    // Every column is taken from the model, so the row found by age 21 now has the name c and the
    // age 40.
    ASSERT_TRUE(manager->updateTableWithModel(changed, {{"age", 21}}));
    EXPECT_EQ(manager->selectRecordWithClass<Traveller>({{"name", "c"}}).size(), 1u);
    ASSERT_TRUE(manager->deleteAllRecord<Traveller>());
    EXPECT_TRUE(manager->selectAllRecord<Traveller>().empty());
}

TEST_F(QORDatabaseManagerTest, HostileNamesAreIdentifiersOnly)
{
    // This row is the witness: it must still be there after all the hostile names have been used.
    manager->insertModel(traveller("kept", 1));
    ASSERT_TRUE(manager->createTable<Hostile>());
    Hostile row;
    row.value = "v";
    ASSERT_TRUE(manager->insertModel(row));
    EXPECT_EQ(manager->selectAllRecord<Hostile>().size(), 1u);
    EXPECT_TRUE(manager->dropTableWithClass<Hostile>());
    // A hostile column name in a condition is an unknown column, not more SQL.
    EXPECT_TRUE(manager->selectRecordWithClass<Traveller>({{"name\"=\"name\" or \"1", "x"}}).empty());
    EXPECT_TRUE(manager->isTableExist("Traveller"));
    EXPECT_EQ(manager->selectAllRecord<Traveller>().size(), 1u);
}

TEST_F(QORDatabaseManagerTest, BatchInsertRollsBackOnFailure)
{
    // An empty batch has nothing to fail on and counts as success.
    EXPECT_TRUE(manager->insertModelArray(std::vector<Traveller>{}));
    ASSERT_TRUE(manager->insertModelArray(std::vector<Traveller>{traveller("a", 1), traveller("b", 2)}));
    // The listed column becomes unique in this table, which is what makes the second of two equal
    // rows fail.
    ASSERT_TRUE(manager->createTableWithClass<Hostile>({"value"}));
    Hostile row;
    row.value = "same";
    // The first row goes in before the second fails. The table is empty afterwards only because
    // the batch is undone as a whole.
    EXPECT_FALSE(manager->insertModelArray(std::vector<Hostile>{row, row}));
    EXPECT_TRUE(manager->selectAllRecord<Hostile>().empty());
    // The earlier batch was already complete, so the rollback leaves its two rows alone.
    EXPECT_EQ(manager->selectAllRecord<Traveller>().size(), 2u);
}

TEST_F(QORDatabaseManagerTest, KeepNewTriggerKeepsTheNewestRowsOnce)
{
    ASSERT_TRUE(manager->addKeepNewTriggerToTable<Traveller>(2, "age", true));
    // A second trigger on the same table is refused and the limit stays at 2, as the count below
    // confirms.
    EXPECT_FALSE(manager->addKeepNewTriggerToTable<Traveller>(3, "age", true));
    // Ages 1 and 2 fill the limit, 3 pushes out 1, and 4 pushes out 2, which leaves 4 and 3 in
    // descending order.
    for (int age : {1, 2, 3, 4})
        manager->insertModel(traveller("t", age));
    const auto kept = manager->selectRecordWithClass<Traveller>(nlohmann::json::object(), "age", true);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].age, 4);
    EXPECT_EQ(kept[1].age, 3);
}

TEST_F(QORDatabaseManagerTest, RawStatementsBindTheirArguments)
{
    ASSERT_TRUE(manager->executeUpdate("insert into Traveller(name, age) values(?, ?)", {"x'y", 5}));
    const auto rows = manager->executeQuery("select name, age from Traveller where name = ?", {"x'y"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["age"], 5);
    // The columns left out of the insert are null here, and the row must still read as a model.
    EXPECT_EQ(manager->executeQuery<Traveller>("select * from Traveller", {}).at(0).name, "x'y");
    EXPECT_FALSE(manager->executeUpdate("not sql", {}));
    // A failed query gives an empty result, so the caller cannot tell it from a query that found
    // no rows.
    EXPECT_TRUE(manager->executeQuery("select * from Missing", {}).empty());
}

} // namespace
