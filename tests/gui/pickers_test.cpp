/*
 * Drives the folder list and the drive list against real temporary folders and made-up volume
 * lists, and checks the texts, indents, item kinds, signals and tooltips they give. A test builds
 * its folders first, then points the widget at them, because a folder must exist to be entered.
 * Where only later moves are to be counted, the signal spy is attached after the first
 * setDirectory. Paths are compared in canonical form, and the two linked widgets are checked both
 * for moving together and for letting go of each other when one is destroyed.
 */
#include "gui_test_support.h"
#include "gui/pickers/directory_list_box.h"
#include "gui/pickers/drive_combo_box.h"
#include "gui/pickers/drive_volumes.h"
#include "core/platform/io_error.h"
#include "temp_folder.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <fstream>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace vaultix::gui;
using namespace vaultix::support;

namespace {

// Takes the rows from top to bottom, so one comparison of the result checks the texts, their order
// and that no row is missing or extra.
QStringList texts(const QListWidget& list)
{
    QStringList result;
    for (int i = 0; i < list.count(); ++i)
        result << list.item(i)->text();
    return result;
}

// Reads the item texts and not the current one, so the result does not depend on what is chosen.
QStringList texts(const QComboBox& combo)
{
    QStringList result;
    for (int i = 0; i < combo.count(); ++i)
        result << combo.itemText(i);
    return result;
}

// The root of the file system the tests run in: "/", or the system drive's.
QString rootFolder()
{
#ifdef Q_OS_WIN
    // The variable holds a letter and a colon, such as "C:". Without the separator that would mean
    // the current folder of the drive and not its root.
    return QString::fromLocal8Bit(qgetenv("SystemDrive")) + QLatin1Char('\\');
#else
    return QStringLiteral("/");
#endif
}

// The chain of folder names from the root down to a folder; the root ends
// with its separator ("/", "C:\\").
QStringList chainOf(const QString& folder)
{
#ifdef Q_OS_WIN
    // "C:\Users\ann" splits into "C:", "Users" and "ann", and the first piece gets its separator
    // back. The drive's root gives one piece, so first() has something to work on.
    QStringList pieces = folder.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    pieces.first() += QLatin1Char('\\');
#else
    // "/tmp/x" splits into "tmp" and "x" and the root is put in front. "/" alone splits into
    // nothing and gives just the root.
    QStringList pieces = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    pieces.prepend(QStringLiteral("/"));
#endif
    return pieces;
}

// A folder as the pickers compare folders: Windows ignores case (and the
// drive picker shows drive letters in lower case).
QString folderKey(const QString& folder)
{
#ifdef Q_OS_WIN
    return folder.toLower();
#else
    return folder;
#endif
}

// Hides a folder from the system's own file lists: its name begins with a
// dot on Linux, its hidden attribute is set on Windows.
void makeHidden(const std::filesystem::path& folder)
{
#ifdef Q_OS_WIN
    ::SetFileAttributesW(folder.c_str(), ::GetFileAttributesW(folder.c_str()) | FILE_ATTRIBUTE_HIDDEN);
#else
    (void)folder;
#endif
}

}  // namespace

// Qt Test runs each private slot as a test and takes the rows for one from the slot of the same
// name ending in _data. A failed QCOMPARE or QVERIFY returns from the function it stands in, so
// later checks may rely on earlier ones.
class PickersTest : public QObject {
    Q_OBJECT

private slots:
    void aNestedFolderShowsItsChainThenItsSubfoldersInNameOrder()
    {
        TempFolder temp;
        const auto database = temp / "Stirpex" / "Family.stx";
        // The names are created out of order, so the order checked below must come from sorting.
        // The first round also creates the parents Stirpex and Family.stx.
        for (const char* name : {"b", "A", "c", ".hidden"})
            std::filesystem::create_directories(database / name);
        makeHidden(database / ".hidden");
        // A plain file beside the subfolders: the expected rows name folders only, so it must not
        // be listed.
        std::ofstream(database / "control.ged") << "0 EOF\n";

        DirectoryListBox list;
        QLabel label;
        // The label is made wide enough for a long temporary path, since its text is compared with
        // the whole directory below.
        label.resize(2000, 20);
        list.setDirLabel(&label);
        // Attached before the first setDirectory, so that the very first move is counted too.
        QSignalSpy changed(&list, &DirectoryListBox::changed);
        list.setDirectory(qPath(database));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(list.directory(), canonicalFolder(database));
        QCOMPARE(label.text(), list.directory());

        // The folder "/tmp/x/Stirpex/Family.stx" gives five names, so current is 4: rows 0 to 4
        // are the chain and the subfolders begin at row 5.
        const QStringList chain = chainOf(list.directory());
        const int current = static_cast<int>(chain.size()) - 1;
        // Hidden folders too: a database may be one.
        QCOMPARE(texts(list), chain + QStringList({".hidden", "A", "b", "c"}));
        QCOMPARE(list.currentFolderIndex(), current);
        QCOMPARE(list.currentRow(), current);
        // Each level adds 4 to the indent, starting from 2: the root has 2, its child 6, the next
        // 10.
        for (int i = 0; i <= current; ++i) {
            QCOMPARE(list.itemIndent(i), i * 4 + 2);
            QCOMPARE(list.itemKind(i), i == current ? DirectoryListBox::ItemKind::CurrentFolder
                                                    : DirectoryListBox::ItemKind::OpenFolder);
        }
        // The subfolders share one indent, a level deeper than the current folder. With current at
        // 4 that is 5 * 4 + 2 = 22.
        for (int i = current + 1; i < list.count(); ++i) {
            QCOMPARE(list.itemIndent(i), (current + 1) * 4 + 2);
            QCOMPARE(list.itemKind(i), DirectoryListBox::ItemKind::ClosedFolder);
        }
        QCOMPARE(list.itemPath(0), chain.first());
        // The row above the current folder is its parent. Below it come ".hidden", "A" and "b" at
        // current + 1, + 2 and + 3, so the next check reads the path of "b".
        QCOMPARE(list.itemPath(current - 1), canonicalFolder(temp / "Stirpex"));
        QCOMPARE(list.itemPath(current + 3), canonicalFolder(database / "b"));
    }

    void theRootIsTheCurrentFolderAtTheFirstIndent()
    {
        DirectoryListBox list;
        list.setDirectory(rootFolder());
        QCOMPARE(list.item(0)->text(), rootFolder());
        QCOMPARE(list.currentFolderIndex(), 0);
        QCOMPARE(list.currentRow(), 0);
        QCOMPARE(list.itemKind(0), DirectoryListBox::ItemKind::CurrentFolder);
        QCOMPARE(list.itemIndent(0), 2);
        // The checks of row 1 need a root with at least one subfolder.
        QVERIFY(list.count() > 1);
        QCOMPARE(list.itemIndent(1), 6);
        // The root ends with its separator already, so the name can be joined to it directly.
        QCOMPARE(folderKey(list.itemPath(1)), folderKey(rootFolder() + list.item(1)->text()));
    }

    void settingTheSameFolderDoesNothingAndAFileMeansItsFolder()
    {
        TempFolder temp;
        std::filesystem::create_directory(temp / "sub");
        std::ofstream(temp / "sub" / "file.txt") << "x";
        DirectoryListBox list;
        list.setDirectory(qPath(temp.path()));
        QSignalSpy changed(&list, &DirectoryListBox::changed);

        // Neither the present folder nor an empty string counts as a move, so the spy must still
        // be at zero after both calls.
        list.setDirectory(list.directory());
        list.setDirectory(QString());
        QCOMPARE(changed.count(), 0);

        // The path of a file leads to the folder that holds it, with one notification as for any
        // other move.
        list.setDirectory(qPath(temp / "sub" / "file.txt"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(list.directory(), canonicalFolder(temp / "sub"));
    }

    void openingAnItemMovesThereWithOneNotification()
    {
        TempFolder temp;
        std::filesystem::create_directories(temp / "Stirpex" / "Family.stx");
        DirectoryListBox list;
        list.setDirectory(qPath(temp / "Stirpex" / "Family.stx"));
        QSignalSpy changed(&list, &DirectoryListBox::changed);
        // The chain runs from the root downwards, so the row above the current one is the parent,
        // here Stirpex.
        const int parent = list.currentFolderIndex() - 1;
        const QRect rect = list.visualItemRect(list.item(parent));
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(list.directory(), canonicalFolder(temp / "Stirpex"));
        // After the move up, the folder just left is the only child and so the first row below the
        // current one.
        QCOMPARE(list.item(list.currentFolderIndex() + 1)->text(), QStringLiteral("Family.stx"));
    }

    void aFolderThatCannotBeEnteredRaisesAndKeepsTheList()
    {
        TempFolder temp;
        DirectoryListBox list;
        list.setDirectory(qPath(temp.path()));
        // The rows are kept for comparison: a failed move must leave the folder, the rows and the
        // signal count as they were.
        const QStringList before = texts(list);
        QSignalSpy changed(&list, &DirectoryListBox::changed);
        QVERIFY_THROWS_EXCEPTION(vaultix::IoError, list.setDirectory(qPath(temp / "missing")));
        QCOMPARE(list.directory(), canonicalFolder(temp.path()));
        QCOMPARE(texts(list), before);
        QCOMPARE(changed.count(), 0);
    }

    void theDriveListFollowsTheLabelRules_data()
    {
        QTest::addColumn<bool>("upperCase");
        QTest::addColumn<QStringList>("expected");
        // The letter drives lose their separator and take the chosen case. A fixed drive shows its
        // label in brackets and a network drive its share, but a removable one shows no label:
        // "Unread" and "USB" appear nowhere. In upper case, labels and shares change while mount
        // paths such as "/srv" stay as they are, since case matters in them.
        QTest::newRow("lower case") << false
                                    << QStringList{"a:", "c: [system]", "z: \\\\server\\share", "/", "/media/ann/USB",
                                                   "/mnt/nas //nas/photos", "/run/user/1000", "/srv [data]"};
        QTest::newRow("upper case") << true
                                    << QStringList{"A:", "C: [SYSTEM]", "Z: \\\\SERVER\\SHARE", "/",
                                                   "/media/ann/USB", "/mnt/nas //NAS/PHOTOS", "/run/user/1000",
                                                   "/srv [DATA]"};
    }

    void theDriveListFollowsTheLabelRules()
    {
        QFETCH(bool, upperCase);
        QFETCH(QStringList, expected);
        // Letters as on Windows, then mounts as elsewhere: the rules are one.
        const std::vector<DriveVolume> volumes = {
            {"A:\\", DriveKind::Removable, "Unread", ""},
            {"C:\\", DriveKind::Fixed, "System", ""},
            {"Z:\\", DriveKind::Network, "", "\\\\Server\\Share"},
            {"/", DriveKind::Fixed, "", ""},
            {"/media/ann/USB", DriveKind::Removable, "USB", ""},
            {"/mnt/nas", DriveKind::Network, "", "//nas/Photos"},
            {"/run/user/1000", DriveKind::Ram, "", ""},
            {"/srv", DriveKind::Fixed, "Data", ""},
        };
        DriveComboBox combo;
        combo.setVolumes(volumes);
        // The case is changed after the volumes are set, so the items already listed must be
        // written anew.
        if (upperCase)
            combo.setTextCase(vaultix::gui::TextCase::UpperCase);
        QCOMPARE(texts(combo), expected);
        for (int i = 0; i < combo.count(); ++i) {
            // QIcon gives a pixmap no larger than asked for, and an empty one for a missing icon.
            // An exact size therefore shows that there is a picture and that it is large enough.
            const QPixmap icon = combo.itemIcon(i).pixmap(16, 11);
            QCOMPARE(icon.size(), QSize(16, 11));
        }
    }

    void aDriveMountedAfterStartUpIsListedWhenChosen()
    {
        std::vector<DriveVolume> mounted = {{QStringLiteral("/"), DriveKind::Fixed, QString(), QString()}};
        DriveComboBox combo;
        // The source captures the vector by reference, so volumes added later are seen on the next
        // reading. The vector is declared before the combo box and so outlives it.
        combo.setVolumeSource([&mounted] { return mounted; });
        combo.setDrive(QStringLiteral("/"));
        QCOMPARE(texts(combo), QStringList{QStringLiteral("/")});

        mounted.push_back({QStringLiteral("/media/ann/NEW"), DriveKind::Removable, QStringLiteral("New"), QString()});
        // The root is not in the list read earlier, so choosing it works only if the volumes are
        // read again.
        combo.setDrive(QStringLiteral("/media/ann/NEW"));
        QCOMPARE(combo.currentText(), QStringLiteral("/media/ann/NEW"));
        QCOMPARE(combo.drive(), QStringLiteral("/media/ann/NEW"));

        // Dropping the list down reads the drives again too.
        mounted.push_back({QStringLiteral("/mnt/later"), DriveKind::Removable, QString(), QString()});
        combo.showPopup();
        combo.hidePopup();
        QCOMPARE(texts(combo), (QStringList{QStringLiteral("/"), QStringLiteral("/media/ann/NEW"),
                                            QStringLiteral("/mnt/later")}));
        // The list has been read anew, yet the choice must stay on the same drive.
        QCOMPARE(combo.currentText(), QStringLiteral("/media/ann/NEW"));
    }

    void mountsAreSortedIntoKinds()
    {
        struct Case {
            const char* root;
            const char* fsType;
            // No value means that the mount is not offered as a drive.
            std::optional<DriveKind> kind;
        };
        // The file system type goes before the place: "/media/ann/CD" is a CD-ROM by its iso9660
        // although vfat beside it is removable, and "/mnt/share" is a network drive by its cifs
        // although ext4 under "/mnt" is removable. An overlay counts only at the root, and the
        // kernel's own file systems, such as proc, are left out.
        const Case cases[] = {
            {"/", "ext4", DriveKind::Fixed},
            {"/", "overlay", DriveKind::Fixed},
            {"/var/lib/docker/overlay2/x/merged", "overlay", std::nullopt},
            {"/home", "btrfs", DriveKind::Fixed},
            {"/media/ann/STICK", "vfat", DriveKind::Removable},
            {"/run/media/ann/DISK", "exfat", DriveKind::Removable},
            {"/mnt/backup", "ext4", DriveKind::Removable},
            {"/media/ann/CD", "iso9660", DriveKind::CdRom},
            {"/media/ann/DVD", "udf", DriveKind::CdRom},
            {"/mnt/share", "cifs", DriveKind::Network},
            {"/srv/nfs", "nfs4", DriveKind::Network},
            {"/home/ann/remote", "fuse.sshfs", DriveKind::Network},
            {"/dev/shm", "tmpfs", DriveKind::Ram},
            {"/run", "tmpfs", DriveKind::Ram},
            {"/proc", "proc", std::nullopt},
            {"/sys", "sysfs", std::nullopt},
            {"/sys/fs/cgroup", "cgroup2", std::nullopt},
            {"/dev/pts", "devpts", std::nullopt},
            {"/dev", "devtmpfs", std::nullopt},
        };
        for (const auto& c : cases) {
            const auto volume = classifyMount(QString::fromLatin1(c.root), QString::fromLatin1(c.fsType),
                                              QStringLiteral("dev"), QString());
            // This check comes before the kinds are compared, so that c.kind is dereferenced only
            // when it holds a value.
            QVERIFY2(volume.has_value() == c.kind.has_value(), c.root);
            if (volume)
                QVERIFY2(volume->kind == *c.kind, c.root);
        }
    }

    void choosingADriveMovesTheLinkedListAndTheLinksAreReleased()
    {
        TempFolder temp;
        const TempFolder other;
        // Both widgets are held by pointers so that each can be destroyed while the other lives
        // on.
        auto list = std::make_unique<DirectoryListBox>();
        list->setDirectory(qPath(temp.path()));
        auto combo = std::make_unique<DriveComboBox>();
        combo->setVolumes({{rootFolder(), DriveKind::Fixed, QString(), QString()},
                           {canonicalFolder(other.path()), DriveKind::Removable, QString(), QString()}});
        // One call makes the link in both directions, as the next check shows.
        combo->setDirList(list.get());
        QCOMPARE(list->driveCombo(), combo.get());

        QSignalSpy listChanged(list.get(), &DirectoryListBox::changed);
        QSignalSpy driveChanged(combo.get(), &DriveComboBox::changed);
        combo->setDrive(canonicalFolder(other.path()));
        QCOMPARE(folderKey(list->directory()), folderKey(canonicalFolder(other.path())));
        // One signal from each widget: the move of the list must not come back to the combo box as
        // a second change.
        QCOMPARE(listChanged.count(), 1);
        QCOMPARE(driveChanged.count(), 1);
        QCOMPARE(combo->currentIndex(), 1);

        // Choosing the drive that is already chosen is silent.
        combo->setDrive(canonicalFolder(other.path()));
        QCOMPARE(driveChanged.count(), 1);

        // The list goes first and the combo box must forget it. Then a new list is linked and the
        // combo box goes first, to check the other direction.
        list.reset();
        QVERIFY(!combo->dirList());
        list = std::make_unique<DirectoryListBox>();
        combo->setDirList(list.get());
        combo.reset();
        QVERIFY(!list->driveCombo());
    }

    // A name cut off by the edge of its control shows whole as a tooltip;
    // one that fits shows none of its own.
    void aNameCutOffByItsControlIsWholeInATooltip()
    {
        TempFolder temp;
        const QString longName = QStringLiteral("A folder whose name runs far past the list");
        std::filesystem::create_directory(temp / "x");
        std::filesystem::create_directory(temp / longName.toStdString());
        DirectoryListBox list;
        list.resize(150, 200);
        list.setDirectory(qPath(temp.path()));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const auto tipOf = [&list](const QString& name) {
            const QList<QListWidgetItem*> found = list.findItems(name, Qt::MatchExactly);
            // A text of its own keeps an item that is not listed from looking like one without a
            // tooltip.
            if (found.size() != 1)
                return QStringLiteral("<not listed>");
            // Only the height comes from the row's rectangle. The fixed 10 keeps the point in the
            // visible part even when the row is wider than the list.
            const QPoint at(10, list.visualItemRect(found.front()).center().y());
            return tooltipAt(*list.viewport(), at);
        };
        QCOMPARE(tipOf(longName), longName);
        QCOMPARE(tipOf(QStringLiteral("x")), QString());

        DriveComboBox combo;
        combo.resize(116, 21);
        combo.setVolumes({{QStringLiteral("/"), DriveKind::Fixed, QString(), QString()},
                          {QStringLiteral("C:\\"), DriveKind::Fixed, QStringLiteral("A disk of a long label"), QString()}});
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        combo.setCurrentIndex(1);
        QCOMPARE(combo.currentText(), QStringLiteral("c: [a disk of a long label]"));
        QCOMPARE(tooltipAt(combo, combo.rect().center()), combo.currentText());
        combo.setCurrentIndex(0);
        QCOMPARE(tooltipAt(combo, combo.rect().center()), QString());
    }

    void aDriveThatCannotBeEnteredIsReportedAndTheListStays()
    {
        TempFolder temp;
        DirectoryListBox list;
        list.setDirectory(qPath(temp.path()));
        DriveComboBox combo;
        // The second root is never created, so entering it must fail.
        combo.setVolumes({{QStringLiteral("/"), DriveKind::Fixed, QString(), QString()},
                          {qPath(temp / "unplugged"), DriveKind::Removable, QString(), QString()}});
        combo.setDirList(&list);
        // Starts at the first drive, so that one press of Down reaches the second.
        combo.setCurrentIndex(0);

        // Has to exist before the key press, because the report of the failure is looked for in
        // its shownMessages.
        AnsweredBoxes boxes;
        combo.setFocus();
        QTest::keyClick(&combo, Qt::Key_Down);
        QCOMPARE(boxes.shownMessages.size(), std::size_t{1});
        QVERIFY(boxes.shownMessages[0].text.contains(QStringLiteral("unplugged")));
        // The two part here: the combo box stays on the drive chosen, while the list keeps the
        // folder it could still show.
        QCOMPARE(combo.currentIndex(), 1);
        QCOMPARE(list.directory(), canonicalFolder(temp.path()));
    }
};

// Creates the application object that widgets need and runs the slots. The moc file is included
// after it because a Q_OBJECT class defined in a source file needs its generated code in the same
// unit.
QTEST_MAIN(PickersTest)
#include "pickers_test.moc"
