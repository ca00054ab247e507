// The table model over a dataset: cell texts, following the dataset's
// inserts, deletes, edits and reopening, editing through the model, and a
// view whose current row and the dataset's current record follow each other.
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/SilentAbort.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QTableView>

#include <stdexcept>

using db::FieldType;

namespace {

// What the model told its views, one entry per signal.
class ModelLog : public QObject {
public:
    // Each signal becomes one text line, so a test can compare the whole sequence the model
    // announced with a list. Only the first row of a dataChanged range is kept.
    explicit ModelLog(QAbstractItemModel& m) {
        connect(&m, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int a, int b) { log << QStringLiteral("insert %1-%2").arg(a).arg(b); });
        connect(&m, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int a, int b) { log << QStringLiteral("remove %1-%2").arg(a).arg(b); });
        connect(&m, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& a, const QModelIndex&) { log << QStringLiteral("change %1").arg(a.row()); });
        connect(&m, &QAbstractItemModel::modelReset, this, [this] { log << QStringLiteral("reset"); });
    }
    // Entries without repeats of the same change line.
    QStringList distinct() const {
        // Only back-to-back duplicates are dropped. "change 1, change 1" collapses to one line,
        // but "change 1, insert 1-1, change 1" keeps all three. The tests therefore do not depend
        // on how many times one row change is signalled in a row.
        QStringList out;
        for (const QString& s : log)
            if (out.isEmpty() || out.back() != s)
                out << s;
        return out;
    }
    QStringList log;
};

// The memory table has six fields: one is hidden, and one has its own display and edit formats.
// Its three rows cover a negative amount, a zero amount, an empty date and an empty date-time.
// SetUp ends on the first row.
class DataSetModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.addField("KOD", FieldType::Integer);
        t.addField("AD", FieldType::String, 20);
        t.addField("TUTAR", FieldType::Float);
        t.addField("TARIH", FieldType::Date);
        t.addField("ZAMAN", FieldType::DateTime);
        t.addField("GIZLI", FieldType::String, 5);
        // The display format groups thousands and the edit format does not. So 1234.5 reads
        // "1.234,50" in the grid and "1234,50" to an editor.
        t.props("TUTAR").displayFormat = ",0.00;-,0.00";
        t.props("TUTAR").editFormat = "0.00;-0.00";
        t.props("AD").displayLabel = QString::fromUtf8("Adı");
        // A hidden field gets no column by default, which is why six fields give five columns.
        t.props("GIZLI").visible = false;
        t.open();
        add(1, "Ahmet", 1234.5, QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        add(2, "Şükrü", -20, QDate(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        add(3, "Çiğdem", 0, QDate(2023, 12, 31), QDateTime());
        t.first();
    }

    void add(int kod, const char* ad, double tutar, QDate tarih, QDateTime zaman) {
        t.append();
        t.fieldByName("KOD").setValue(kod);
        t.fieldByName("AD").setValue(QString::fromUtf8(ad));
        t.fieldByName("TUTAR").setValue(tutar);
        // An invalid date or date-time is stored as null, and the model shows null as an empty
        // cell.
        t.fieldByName("TARIH").setValue(tarih.isValid() ? QVariant(tarih) : QVariant());
        t.fieldByName("ZAMAN").setValue(zaman.isValid() ? QVariant(zaman) : QVariant());
        t.post();
    }

    // Reads through data() as a view would, and turns the value of any role into text.
    QString cell(ui::DataSetModel& m, int row, int col, int role = Qt::DisplayRole) {
        return m.data(m.index(row, col), role).toString();
    }

    db::MemTable t{"Test_Mt"};
};

TEST_F(DataSetModelTest, ShowsTheVisibleFieldsWithTheirTexts) {
    ui::DataSetModel m(&t);
    ASSERT_EQ(m.columnCount(), 5);
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "KOD");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Adı"));

    const QStringList row0{"1", "Ahmet", "1.234,50", "05.03.2024", "05.03.2024 14:07:09"};
    // A date-time at midnight shows only its date, "01.01.2024", while row 0's 14:07:09 is shown
    // with the date.
    const QStringList row1{"2", QString::fromUtf8("Şükrü"), "-20,00", "", "01.01.2024"};
    const QStringList row2{"3", QString::fromUtf8("Çiğdem"), "0,00", "31.12.2023", ""};
    const QList<QStringList> rows{row0, row1, row2};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(cell(m, r, c), rows[r][c]) << "row " << r << " column " << c;

    EXPECT_EQ(cell(m, 0, 2, Qt::EditRole), "1234,50") << "the edit format";
    // Numbers align right and text aligns left. The mask strips the vertical bits, so only the
    // horizontal part is compared.
    EXPECT_EQ(m.data(m.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(m.data(m.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
}

TEST_F(DataSetModelTest, ChosenColumnsKeepTheirOrderAndTitles) {
    ui::DataSetModel m(&t);
    // An unknown name keeps its column and title but has no field and gives empty cells. A hidden
    // field can be chosen explicitly. Names match without regard to case, so "ad" finds AD.
    m.setColumns({{"TUTAR", "Tutar"}, {"YOK", "Olmayan"}, {"GIZLI", "Gizli"}, {"ad", "Ad"}});
    ASSERT_EQ(m.columnCount(), 4);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Olmayan");
    EXPECT_EQ(cell(m, 1, 0), "-20,00");
    EXPECT_EQ(m.fieldAt(1), nullptr);
    EXPECT_EQ(cell(m, 1, 1), "") << "a field the dataset lacks gives an empty column";
    EXPECT_EQ(cell(m, 1, 3), QString::fromUtf8("Şükrü"));
    // After close, the chosen column list and its titles remain, but there are no rows.
    t.close();
    EXPECT_EQ(m.columnCount(), 4) << "titles stay while the dataset is closed";
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(DataSetModelTest, FollowsInsertsDeletesAndEditsOfTheDataSet) {
    ui::DataSetModel m(&t);
    ModelLog log(m);
    // Each step starts with a cleared log, so its list holds only that step's signals. An unposted
    // append or insert already shows as a row, and cancel removes it. A delete signals a change of
    // the row before it removes the row. Close and open each give a single reset.
    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList expected;
        int rows;
    } steps[] = {
        {"append", [&] { t.append(); }, {"insert 3-3", "change 3"}, 4},
        {"post", [&] { t.fieldByName("KOD").setValue(4); t.post(); }, {"change 3"}, 4},
        {"insert in the middle", [&] { t.setRecNo(1); t.insert(); }, {"insert 1-1", "change 1"}, 5},
        {"cancel the insert", [&] { t.cancel(); }, {"remove 1-1", "change 1"}, 4},
        {"edit", [&] { t.edit(); t.fieldByName("AD").setValue("Veli"); }, {"change 1"}, 4},
        {"delete", [&] { t.checkBrowseMode(); t.remove(); }, {"change 1", "remove 1-1"}, 3},
        {"close", [&] { t.close(); }, {"reset"}, 0},
        {"open", [&] { t.open(); }, {"reset"}, 0},
    };
    for (auto& s : steps) {
        log.log.clear();
        s.act();
        EXPECT_EQ(log.distinct(), s.expected) << s.what;
        EXPECT_EQ(m.rowCount(), s.rows) << s.what;
        // Ties the model's row count to the dataset's record count whenever the dataset is open,
        // and to zero when it is closed.
        EXPECT_EQ(m.rowCount(), t.active() ? t.recordCount() : 0) << s.what;
    }
}

TEST_F(DataSetModelTest, ShowsTheEditedValuesBeforeThePost) {
    ui::DataSetModel m(&t);
    t.setRecNo(2);
    t.edit();
    // The model reads the record's edit buffer, so the unposted 99.5 shows at once and the cancel
    // brings back "0,00".
    t.fieldByName("TUTAR").setValue(99.5);
    EXPECT_EQ(cell(m, 2, 2), "99,50");
    t.cancel();
    EXPECT_EQ(cell(m, 2, 2), "0,00");
}

TEST_F(DataSetModelTest, StaysQuietWhileControlsAreDisabledAndResetsAfterwards) {
    ui::DataSetModel m(&t);
    ModelLog log(m);
    // While controls are disabled, the model emits nothing at all. enableControls then gives one
    // reset. Appending KOD 9 and removing the first row (KOD 1) leaves 3 + 1 - 1 = 3 rows, with
    // KOD 2 first.
    t.disableControls();
    t.append();
    t.fieldByName("KOD").setValue(9);
    t.post();
    t.first();
    t.remove();
    EXPECT_TRUE(log.log.isEmpty());
    t.enableControls();
    EXPECT_EQ(log.log, QStringList{"reset"});
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(cell(m, 0, 0), "2");
}

TEST_F(DataSetModelTest, EditingACellEditsTheRecordOfThatRow) {
    ui::DataSetModel m(&t);
    ASSERT_TRUE(m.flags(m.index(1, 2)) & Qt::ItemIsEditable);

    // A text equal to the cell's current display text is accepted without putting the record into
    // Edit.
    EXPECT_TRUE(m.setData(m.index(1, 2), "-20,00"));
    EXPECT_EQ(t.state(), db::DataSetState::Browse) << "an unchanged text leaves the record alone";

    // The text is parsed with the Turkish separators, so "1.250,75" becomes 1250.75. The dataset
    // moves to that row and enters Edit.
    EXPECT_TRUE(m.setData(m.index(1, 2), "1.250,75"));
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(t.state(), db::DataSetState::Edit);
    EXPECT_DOUBLE_EQ(t.fieldByName("TUTAR").asFloat(), 1250.75);
    EXPECT_EQ(cell(m, 1, 2), "1.250,75");

    // A setData on row 0 moves the dataset there, which posts row 1's pending edit first and then
    // starts an edit on row 0. The explicit post closes that edit.
    EXPECT_TRUE(m.setData(m.index(0, 3), "01.02.2025")) << "moving to another row posts the edit";
    EXPECT_EQ(t.recNo(), 0);
    t.post();
    EXPECT_EQ(cell(m, 1, 2), "1.250,75");
    EXPECT_EQ(cell(m, 0, 3), "01.02.2025");
}

TEST_F(DataSetModelTest, AnInvalidValueIsReportedAndChangesNothing) {
    QStringList errors;
    // setExceptionHandler returns the handler it replaces, and that handler is put back
    // afterwards. The failed parse reaches the handler exactly once, setData returns false, and
    // TUTAR keeps 1234.5.
    const auto before = ui::setExceptionHandler([&](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    ui::DataSetModel m(&t);
    EXPECT_FALSE(m.setData(m.index(0, 2), "abc"));
    ui::setExceptionHandler(before);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_DOUBLE_EQ(t.fieldByName("TUTAR").asFloat(), 1234.5);
}

TEST_F(DataSetModelTest, ViewAndDataSetFollowEachOther) {
    ui::DataSetModel m(&t);
    QTableView view;
    view.setModel(&m);
    // After attachView, the current row and the current record track each other. The view starts
    // on the record that is current, row 0.
    m.attachView(&view);
    EXPECT_EQ(view.currentIndex().row(), 0);

    t.setRecNo(2);
    EXPECT_EQ(view.currentIndex().row(), 2) << "the view follows the dataset";

    view.setCurrentIndex(m.index(1, 1));
    EXPECT_EQ(t.recNo(), 1) << "the dataset follows the view";

    t.append();
    EXPECT_EQ(view.currentIndex().row(), 3) << "a new record becomes the view's row";
    t.cancel();
    EXPECT_EQ(view.currentIndex().row(), t.recNo());

    t.first();
    // Removing the first record makes the next one, Şükrü, record 0, and the view's current row
    // follows it.
    t.remove();
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(view.currentIndex().data().toString(), QString::fromUtf8("Şükrü"));

    // a move the dataset refuses puts the view back
    t.beforeScroll = [](db::DataSetBase&) { ui::Abort(); };
    view.setCurrentIndex(m.index(1, 1));
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_EQ(view.currentIndex().row(), 0);
}

} // namespace

namespace {

// The dataset is held in a unique_ptr so it can be destroyed while the model and view still exist.
// Afterwards the model holds a null dataset, reports no rows, and returns an invalid value for an
// index.
TEST(DataSetModelLifetime, AModelThatOutlivesItsDataSetGoesEmpty) {
    auto m = std::make_unique<db::MemTable>("M");
    m->addField("AD", db::FieldType::String, 10);
    m->open();
    m->append();
    m->fieldByName("AD").setValue("x");
    m->post();
    ui::DataSetModel model(m.get());
    QTableView view;
    view.setModel(&model);
    ASSERT_EQ(model.rowCount(), 1);
    m.reset();
    EXPECT_EQ(model.dataSet(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
}

} // namespace
