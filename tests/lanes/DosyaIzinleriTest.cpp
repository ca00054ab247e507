// The files the program writes for its user are that user's alone (0600),
// whatever the umask and whatever mode an older file of the name had: plate
// photographs, the station settings file, every file written whole, and the
// logs (errors with paths and addresses, staff activity).
#include "data/EssExceptionClassU.h"
#include "data/MvStorage.h"
#include "lanes/PtsBaglantiU.h"
#include "lanes/PtsKenarU.h"
#include "lanes/UPacket.h"
#include "platform/sys/WholeFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

namespace {

// A file of `yol` that others could read, as older versions left them.
void baskalarinaAcik(const QString& yol) {
    // The file is given mode 0644 after writing, so a writer that only sets the mode when it
    // creates a file would leave it readable by others.
    QFile f(yol);
    f.open(QIODevice::WriteOnly);
    f.write("eski\r\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// One error block written to the log `yol` as the program's error logger
// writes it.
QString hataLogu(const QString& yol) {
    // This record sends the error block to yol; the block is written by HataYaz, and
    // SetActive(false) is called before the path is handed back for the mode check.
    TErrRec r;
    r.LogDosyasi = yol;
    r.ResimKlasoru = QFileInfo(yol).path();
    r.HemenYaz = true;
    r.EkranResmi = false;
    EssExceptionClass e(r);
    e.HataYaz(std::runtime_error("deneme"));
    e.SetActive(false);
    return yol;
}

// The JPEG is built in memory through a QBuffer, so no file other than the writer's own lands in
// the test folder.
QByteArray jpeg() {
    QImage resim(32, 16, QImage::Format_RGB32);
    resim.fill(Qt::darkBlue);
    QByteArray b;
    QBuffer t(&b);
    t.open(QIODevice::WriteOnly);
    resim.save(&t, "JPG");
    return b;
}

// Writes the file in `klasor` the way the program does; returns its path.
struct Yazan {
    const char* ad;
    // yaz gets the temporary folder and returns the path it wrote, or empty text when the write
    // failed.
    std::function<QString(const QString& Klasor)> yaz;
};

class DosyaIzinleri : public ::testing::TestWithParam<Yazan> {};

// Each writer runs under umask 022, which would leave a plainly created file at 0644. Finding 0600
// therefore shows the writer sets the mode itself.
TEST_P(DosyaIzinleri, TheFileIsItsUsersAlone) {
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const mode_t eski = ::umask(022);
    // The umask is process-wide, so the guard restores the previous value even when an ASSERT
    // below returns early.
    const auto geri = qScopeGuard([eski] { ::umask(eski); });
    const QString yol = GetParam().yaz(d.path());
    ASSERT_FALSE(yol.isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(yol).constData(), &st), 0) << yol.toStdString();
    // Masking with 0777 drops the file-type bits, so only the permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << yol.toStdString();
}

// The last argument names each instance after Yazan::ad.
INSTANTIATE_TEST_SUITE_P(
    Yazanlar, DosyaIzinleri,
    ::testing::Values(
        Yazan{"APlatePhotograph",
              [](const QString& k) {
                  TClientPacket p;
                  // ResimAl stores the picture under the TEMP subfolder and leaves its path in
                  // p.ResimDosyasi. An empty path fails the ASSERT.
                  TPtsBaglanti::ResimAl(p, jpeg(), k + "/TEMP");
                  return p.ResimDosyasi;
              }},
        Yazan{"TheStationSettingsFile",
              [](const QString& k) {
                  const QString yol = k + "/vandrelayar.Ini";
                  TMvStorage ayar;
                  ayar.SetFileName(yol);
                  ayar.WriteValue("FISYAZ", "True");
                  ayar.SaveValues();
                  return yol;
              }},
        Yazan{"AStationSettingsFileOthersCouldRead",
              [](const QString& k) {
                  const QString yol = k + "/vandrelayar.Ini";
                  QFile f(yol);
                  f.open(QIODevice::WriteOnly);
                  f.write("[AYAR]\r\nFISYAZ=0\r\n");
                  f.close();
                  // The settings file exists at 0644 before SaveValues rewrites it, so the mode of
                  // the existing file has to be tightened.
                  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
                  TMvStorage ayar;
                  ayar.SetFileName(yol);
                  ayar.WriteValue("FISYAZ", "True");
                  ayar.SaveValues();
                  return yol;
              }},
        Yazan{"AReadingSetAside",
              [](const QString& k) {
                  TClientPacket p;
                  p.Plate = "34 KNR 1";
                  p.Jpeg = jpeg();
                  TPtsKenarKaydi r;
                  r.Plaka = p.Plate;
                  // Ekle returns the reading's name, or empty text when nothing was written. The
                  // picture-bearing reading is checked through its .pts file in the folder
                  // KlasorAdi gives.
                  const QString ad = TPtsKenar(k + "/TEMP").Ekle(p, r);
                  return ad.isEmpty() ? QString() : TPtsKenar::KlasorAdi(k + "/TEMP") + "/" + ad + ".pts";
              }},
        Yazan{"TheReasonOfAReadingSetAside",
              [](const QString& k) {
                  TPtsKenarKaydi r;
                  r.Plaka = "34 KNR 2";
                  r.Neden = "Bu araç az önce çıkış yaptı.";
                  // An empty packet with only a reason is checked through the .txt file under the
                  // same name.
                  const QString ad = TPtsKenar(k + "/TEMP").Ekle(TClientPacket{}, r);
                  return ad.isEmpty() ? QString() : TPtsKenar::KlasorAdi(k + "/TEMP") + "/" + ad + ".txt";
              }},
        Yazan{"TheErrorLog", [](const QString& k) { return hataLogu(k + "/err.txt"); }},
        Yazan{"AnErrorLogOthersCouldRead",
              [](const QString& k) {
                  baskalarinaAcik(k + "/err.txt");
                  return hataLogu(k + "/err.txt");
              }},
        Yazan{"ALogAppendedTo",
              [](const QString& k) {
                  QFile f(k + "/log.txt");
                  // openOwnerOnly is tried in append mode on a file that does not exist yet. The
                  // path is returned only when the open succeeded.
                  return sys::openOwnerOnly(f, QIODevice::WriteOnly | QIODevice::Append) ? f.fileName() : QString();
              }},
        Yazan{"ALogOthersCouldRead",
              [](const QString& k) {
                  baskalarinaAcik(k + "/log.txt");
                  QFile f(k + "/log.txt");
                  // Here the log already exists at 0644 and is opened ReadWrite, so the open
                  // itself has to narrow the mode.
                  return sys::openOwnerOnly(f, QIODevice::ReadWrite) ? f.fileName() : QString();
              }},
        Yazan{"AFileWrittenWhole",
              [](const QString& k) {
                  const QString yol = k + "/print.prn";
                  // writeWholeFile reports success as a bool, turned into the path or empty text
                  // for the check.
                  return sys::writeWholeFile(yol, "fis") ? yol : QString();
              }}),
    [](const auto& i) { return std::string(i.param.ad); });

} // namespace
