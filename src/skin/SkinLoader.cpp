/*
 * Builds a TSkin from its skin file. The background comes first, since control positions and
 * default text colours are read from it. The controls come next, because the state pictures keep
 * only the areas the controls draw. The skin then attaches its image control, which shows the
 * working picture by address. While that control stays hidden, the working picture is packed after
 * a delay and unpacked on show or on any Working() call. PlaceSkinWindow later sizes, positions
 * and shapes the owner window from the working picture, the mask file and the transparent colour.
 */
#include "skin/Skin.h"

#include "skin/MaskRegion.h"
#include "skin/SkinBitmap.h"
#include "skin/SkinControlLine.h"
#include "skin/SkinImage.h"
#include "skin/SkinLog.h"
#include "support/IniFile.h"
#include "support/SystemHelpers.h"
#include "support/WindowHelpers.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdio>
#include <utility>

namespace j460 {
namespace {

// The section holding the picture names and the window settings.
constexpr char kScreen[] = "SCREEN";
// The section whose entries are the control lines.
constexpr char kButtonPos[] = "BUTTONPOS";
// How long the control must stay hidden before the working picture is packed.
constexpr int kPackAfterMs = 1000;

// The pictures of a skin file's screen section, in loading order: the
// background, the thumbs (below), the state pictures and the colour mask.
constexpr char kNormal[] = "Normal";
// The same order as the pictures array in LoadStatePictures: over, down, disabled, hide.
constexpr std::array<const char*, 4> kStateKeys = {"Over", "Down", "Disable", "Hide"};
// The colour mask is kept in colorMask_, apart from the state pictures.
constexpr char kColorMask[] = "ColorMask";
// The window's shape, read when the window is placed.
constexpr char kMask[] = "Mask";

// Each direction's thumb: enabled look, then disabled look.
constexpr const char* kThumbFiles[] = {
    "scroll_arrow_up.bmp",   "scroll_arrow_up_dis.bmp",   "scroll_arrow_down.bmp",  "scroll_arrow_down_dis.bmp",
    "scroll_arrow_left.bmp", "scroll_arrow_left_dis.bmp", "scroll_arrow_right.bmp", "scroll_arrow_right_dis.bmp",
};

// Where a thumb's key colour is read, per axis: first, middle or last pixel.
enum KeyPixel { kFirst, kMiddle, kLast };
// The column and row where a thumb's key colour pixel is read.
struct ThumbKeyPlace
{
    KeyPixel column;
    KeyPixel row;
};
// In the order up, down, left, right.
constexpr ThumbKeyPlace kThumbKeyPlaces[kThumbCount] = {
    {kFirst, kMiddle}, {kLast, kMiddle}, {kMiddle, kFirst}, {kMiddle, kLast}};

// Example: for a length of 7, first gives 0, middle gives 3 and last gives 6.
int KeyPixelAt(KeyPixel place, int length)
{
    return place == kFirst ? 0 : (place == kMiddle ? length / 2 : length - 1);
}

// Example: the left thumb (direction 2) uses the middle column and first row, so a 9×7 picture is
// read at (4,0).
QPoint ThumbKeyPixel(int direction, QSize size)
{
    const ThumbKeyPlace& place = kThumbKeyPlaces[direction];
    return {KeyPixelAt(place.column, size.width()), KeyPixelAt(place.row, size.height())};
}

// Names written with backslashes in skin files use slashes on disk.
QString DiskName(const QString& name)
{
    // Only the separators are rewritten; the case of the name is kept.
    QString disk = name;
    disk.replace(u'\\', u'/');
    return disk;
}

QString FolderOf(const QString& path)
{
    // Keeps the trailing slash so a file name can be appended directly. A path with no slash gives
    // an empty folder.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

struct DefaultFont
{
    QString face;
    Charset charset = Charset::Default;
};

DefaultFont& SkinDefaultFont()
{
    // Shared by all skins loaded afterwards. An empty face means the application font is used.
    static DefaultFont font;
    return font;
}

std::optional<ColorRef> ParseTransparentColor(const QString& value)
{
    // A field sscanf does not fill stays -1 and fails the range test. Example: "12,34" has no
    // blue, so it is rejected, and "255,0,255" is accepted.
    int red = -1;
    int green = -1;
    int blue = -1;
    std::sscanf(value.toUtf8().constData(), "%d,%d,%d", &red, &green, &blue);
    const auto inRange = [](int channel) { return channel >= 0 && channel <= 255; };
    if (!inRange(red) || !inRange(green) || !inRange(blue))
        return std::nullopt;
    return MakeColorRef(red, green, blue);
}

// Tells the skin when its image control is shown and hidden (with its window or alone).
class ImageWatch : public QObject
{
public:
    explicit ImageWatch(std::function<void(bool shown)> changed) : changed_(std::move(changed)) {}

    // Returns false, so the control still receives its own show and hide events.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            changed_(event->type() == QEvent::Show);
        return false;
    }

private:
    std::function<void(bool)> changed_;
};

} // namespace

// Takes effect only for skins loaded after this call.
void SetSkinDefaultFont(const QString& face, Charset charset)
{
    SkinDefaultFont() = {face, charset};
}

int IndexOfName(const QString& text, const QStringList& names)
{
    // Returns -1 when the text is not in the list.
    return static_cast<int>(names.indexOf(text));
}

SkinLooks LooksOf(const SkinLook& all)
{
    // The same look for normal, over, down and disabled.
    return {all, all, all, all};
}

SkinLooks LooksOf(const SkinLook& normal, const SkinLook& over, const SkinLook& down)
{
    // The disabled state reuses the normal look.
    return {normal, over, down, normal};
}

SkinLooks LooksOf(int size, std::uint8_t style, ColorRef normal, ColorRef over, ColorRef down)
{
    return LooksOf(size, style, normal, over, down, normal);
}

SkinLooks LooksOf(int size, std::uint8_t style, ColorRef normal, ColorRef over, ColorRef down, ColorRef disabled)
{
    // The array order is normal, over, down, disabled.
    return {SkinLook{size, style, normal}, SkinLook{size, style, over}, SkinLook{size, style, down},
            SkinLook{size, style, disabled}};
}

namespace {

QString ReadPicturePath(const IniFile& ini, const char* key, const QString& baseFolder)
{
    // A missing or empty key gives an empty path, so a skin can omit any picture.
    const QString value = ini.ReadString(kScreen, key, {});
    return value.isEmpty() ? QString() : baseFolder + DiskName(value);
}

} // namespace

bool TSkin::LoadPictures(const IniFile& ini, const QString& baseFolder, int maxWidth, int maxHeight)
{
    // Pictures wider or taller than the maximums are handled by ReadSkinPicture.
    normal_ = SkinPicture(ReadSkinPicture(ReadPicturePath(ini, kNormal, baseFolder), maxWidth, maxHeight).ToImage());
    // Without a background there is no skin; LoadSkin gives up.
    if (normal_.IsNull())
        return false;
    ApplyTransparentColor(ini);
    // Only the path is kept here. The mask is read when the window is placed.
    maskPath_ = ReadPicturePath(ini, kMask, baseFolder);
    return true;
}

// Every control draws its states from inside its own area: the rest of each
// state picture is never kept.
void TSkin::LoadStatePictures(const IniFile& ini, const QString& baseFolder, int maxWidth, int maxHeight)
{
    // Needs the controls already read, or the area is empty.
    QRegion area;
    for (const std::unique_ptr<TSkinButton>& button : buttons_)
        area += DrawnArea(*button).ToQRect();
    // The order matches kStateKeys: Over, Down, Disable, Hide.
    const std::array<SkinPicture*, kStateKeys.size()> pictures = {&over_, &down_, &disable_, &hide_};
    for (std::size_t state = 0; state < kStateKeys.size(); ++state) {
        *pictures[state] = SkinPicture(
            ReadSkinPicture(ReadPicturePath(ini, kStateKeys[state], baseFolder), maxWidth, maxHeight), area);
    }
    colorMask_ = LoadSkinBitmap(ReadPicturePath(ini, kColorMask, baseFolder), maxWidth, maxHeight);
}

std::size_t TSkin::StatePictureBytes() const
{
    // Sums the background and all four state pictures.
    std::size_t bytes = 0;
    for (const SkinPicture* picture : {&normal_, &over_, &down_, &disable_, &hide_})
        bytes += picture->ByteCount();
    return bytes;
}

void TSkin::ApplyTransparentColor(const IniFile& ini)
{
    // Without an owner window there is no palette to set, and the transparent colour stays unset.
    if (!owner_)
        return;
    const QString value = ini.ReadString(kScreen, "TransparentColor", {});
    if (value.isEmpty())
        return;
    // An unreadable value leaves the colour unset, so PlaceSkinWindow keys nothing out.
    transparentColor_ = ParseTransparentColor(value);
    if (!transparentColor_) {
        qCDebug(lcSkin) << "TransparentColor ignored:" << value;
        return;
    }
    QPalette palette = owner_->palette();
    // The owner's window colour becomes the key colour.
    palette.setColor(QPalette::Window,
                     QColor(RedOf(*transparentColor_), GreenOf(*transparentColor_), BlueOf(*transparentColor_)));
    owner_->setPalette(palette);
}

void TSkin::LoadThumbs(const QString& skinFolder)
{
    // The files come in pairs per direction, so i / 2 is the direction and an odd i is the
    // disabled look.
    for (std::size_t i = 0; i < thumbs_.size(); ++i) {
        thumbs_[i] = LoadSkinBitmap(skinFolder + QLatin1String(kThumbFiles[i]));
        // The key is reset first, so a missing thumb reads as key 0.
        thumbKeys_[i] = 0;
        if (thumbs_[i].isNull())
            continue;
        const QPoint key = ThumbKeyPixel(static_cast<int>(i / 2), thumbs_[i].size());
        thumbKeys_[i] = PixelColor(thumbs_[i], key.x(), key.y());
    }
}

const QImage& TSkin::Thumb(int index, bool disabled) const
{
    // The index is clamped into the thumb range, then doubled, with the disabled look at the odd
    // slot. Example: index 2, disabled, gives slot 5, the disabled left thumb.
    return thumbs_[static_cast<std::size_t>(std::clamp(index, 0, kThumbCount - 1) * 2 + (disabled ? 1 : 0))];
}

ColorRef TSkin::ThumbKey(int index, bool disabled) const
{
    return thumbKeys_[static_cast<std::size_t>(std::clamp(index, 0, kThumbCount - 1) * 2 + (disabled ? 1 : 0))];
}

void TSkin::ReadControls(const IniFile& ini)
{
    for (const IniFile::Entry& entry : ini.Entries(kButtonPos)) {
        // Entries with an empty value are skipped without logging.
        if (entry.second.isEmpty())
            continue;
        const std::optional<ControlLine> line = ParseControlLine(entry.second.toUtf8());
        // The geometry is shifted by the skin's offsets and checked against the background size,
        // so OffsetX and OffsetY must be read before this.
        const std::optional<ControlGeometry> geometry = line ? GeometryOfLine(*line, offsetX_, offsetY_, normal_.Size())
                                                             : std::nullopt;
        if (!geometry) {
            qCDebug(lcSkin) << "control line skipped:" << entry.first << entry.second;
            continue;
        }
        auto button = std::make_unique<TSkinButton>();
        button->name = line->name;
        button->main.rect = geometry->rect;
        // homeRect keeps the position from the file for IsInteractive's pixel checks, even if
        // main.rect moves later.
        button->homeRect = geometry->rect;
        button->textRect = geometry->textRect;
        button->slantLeft = geometry->slantLeft;
        button->slantRight = geometry->slantRight;
        button->once = geometry->once;
        const SkinRect& r = geometry->rect;
        // Example: a rect at left 10, 21 wide is sampled at x = 20. Inverting the pixel gives
        // every look a colour that stands out from the background there.
        const ColorRef centre = normal_.PixelAt(r.left + r.Width() / 2, r.top + r.Height() / 2);
        for (SkinLook& look : button->looks)
            look.colour = InvertColorRef(centre);
        buttons_.push_back(std::move(button));
    }
}

void TSkin::AttachImage(TSkinImage* image, QPoint imagePos)
{
    // Records who owns the control: only a control the skin created itself is deleted with the
    // skin.
    imageSupplied_ = image != nullptr;
    image_ = image ? image : new TSkinImage(owner_);
    image_->setEnabled(true);
    image_->setCursor(Qt::ArrowCursor);
    image_->SetMouseListener([this](QPoint point, TSkinImage::MouseChange change) {
        // Down means the left button is held and the report is not a certain release.
        const bool down = change != TSkinImage::MouseChange::LetGo && KeyDown(kVkLeftButton);
        MouseReport(point, down, OwnerActiveFor(change == TSkinImage::MouseChange::Pressed && down, down));
    });
    // The control shows working_ by address, so drawing into working_ appears without a new
    // picture.
    image_->SetPicture(&working_);
    image_->SetSkin(this);
    image_->move(imagePos);
    image_->show();
    imageWatch_ = std::make_unique<ImageWatch>([this](bool shown) { ImageShown(shown); });
    image_->installEventFilter(imageWatch_.get());
    // If the owner is still hidden, show() leaves the control hidden, so packing is scheduled now.
    if (!image_->isVisible())
        SchedulePack();
}

const QImage& TSkin::Working() const
{
    // Unpacks before returning, so callers always get the full picture even while the window is
    // hidden.
    const_cast<TSkin*>(this)->UnpackWorking();
    return working_;
}

void TSkin::ImageShown(bool shown)
{
    if (shown)
        UnpackWorking();
    else
        SchedulePack();
}

// Packs once the window has stayed hidden a while: the drawing of its
// set-up, or of a change while hidden, comes in bursts.
void TSkin::SchedulePack()
{
    // The timer is created on first use. Each call restarts it, so packing waits a second after
    // the last hide or unpack.
    if (!packTimer_) {
        packTimer_ = std::make_unique<QTimer>();
        packTimer_->setSingleShot(true);
        packTimer_->setInterval(kPackAfterMs);
        QObject::connect(packTimer_.get(), &QTimer::timeout, [this] {
            // Checked again at timeout, since the control may have been shown in between.
            if (image_ && !image_->isVisible())
                PackWorking();
        });
    }
    packTimer_->start();
}

void TSkin::PackWorking()
{
    if (working_.isNull())
        return;
    // Moves the working picture out, leaving working_ null until it is unpacked.
    packedWorking_ = SkinPicture(std::exchange(working_, QImage()));
    packedWorking_.Pack();
    normal_.Pack();
    dirty_ = {}; // nothing to show until it is unpacked
}

void TSkin::UnpackWorking()
{
    // Nothing to do unless the picture was packed.
    if (packedWorking_.IsNull())
        return;
    working_ = packedWorking_.ToImage();
    packedWorking_ = SkinPicture();
    normal_.Unpack();
    // A Working() call while hidden starts a new wait, so the picture is packed again later.
    if (image_ && !image_->isVisible())
        SchedulePack();
}

QStringList SkinPicturePaths(const QString& skinFolder, const QString& iniName)
{
    // Lists every file the skin reads: background, thumbs, state pictures, colour mask and window
    // mask. Names the skin file leaves out are dropped.
    const QString iniPath = skinFolder + DiskName(iniName);
    const IniFile ini = IniFile::Load(iniPath);
    const QString baseFolder = FolderOf(iniPath);
    QStringList paths = {ReadPicturePath(ini, kNormal, baseFolder)};
    for (const char* thumb : kThumbFiles)
        paths << skinFolder + QLatin1String(thumb);
    for (const char* state : kStateKeys)
        paths << ReadPicturePath(ini, state, baseFolder);
    paths << ReadPicturePath(ini, kColorMask, baseFolder) << ReadPicturePath(ini, kMask, baseFolder);
    paths.removeAll(QString());
    return paths;
}

std::unique_ptr<TSkin> LoadSkin(const SkinSource& source)
{
    const QString iniPath = source.skinFolder + DiskName(source.iniName);
    // Double buffering is turned on even if the load then fails.
    if (source.owner)
        SetDoubleBuffered(source.owner, true);
    if (!QFileInfo(iniPath).isFile()) {
        qCDebug(lcSkin) << "no skin file:" << iniPath;
        return nullptr;
    }
    const IniFile ini = IniFile::Load(iniPath);
    std::unique_ptr<TSkin> skin(new TSkin);
    skin->owner_ = source.owner;
    skin->keys_ = source.keys;
    skin->onClick_ = source.onClick;
    if (!skin->LoadPictures(ini, FolderOf(iniPath), source.maxWidth, source.maxHeight)) {
        qCDebug(lcSkin) << "no background picture in" << iniPath;
        return nullptr;
    }
    // Read before ReadControls, which places the controls by these offsets.
    skin->offsetX_ = ini.ReadInteger(kScreen, "OffsetX", 0);
    skin->offsetY_ = ini.ReadInteger(kScreen, "OffsetY", 0);
    skin->LoadThumbs(source.skinFolder);
    skin->leaveTimer_ = std::make_unique<QTimer>();
    // The timer is only set up here. Its interval is the period between mouse-leave checks, and
    // the skin owns it, so the raw pointer in the slot never outlives the skin.
    skin->leaveTimer_->setInterval(100);
    QObject::connect(skin->leaveTimer_.get(), &QTimer::timeout, [raw = skin.get()] { raw->CheckMouseLeave(); });
    skin->ReadControls(ini);
    skin->LoadStatePictures(ini, FolderOf(iniPath), source.maxWidth, source.maxHeight);
    // The working picture starts as a copy of the background.
    skin->working_ = skin->normal_.ToImage();
    const DefaultFont& font = SkinDefaultFont();
    skin->fontFace_ = font.face.isEmpty() ? QApplication::font().family() : font.face;
    skin->charset_ = font.charset;
    // Attached last, once the working picture exists, because the control shows it and may
    // schedule packing.
    skin->AttachImage(source.image, source.imagePos);
    return skin;
}

TSkin::~TSkin()
{
    *alive_ = false;
    if (leaveTimer_)
        leaveTimer_->stop();
    CancelHint();
    if (image_) {
        image_->removeEventFilter(imageWatch_.get());
        // The listener captures this skin, so it is cleared before the skin goes.
        image_->SetMouseListener({});
        if (image_->Skin() == this)
            image_->SetSkin(nullptr);
        // A control the skin created is deleted. A supplied one is kept, but it stops showing
        // working_, which dies with the skin.
        if (!imageSupplied_)
            delete image_.data();
        else if (&image_->Picture() == &working_)
            image_->SetPicture(nullptr); // the control stays, the picture it showed goes
    }
}

bool PlaceSkinWindow(TSkin& skin, const QRect& bounds, bool centre, ColorRef maskKey)
{
    QWidget* owner = skin.Owner();
    if (!owner)
        return false;
    // Working() unpacks, so the size is the real picture's.
    const QSize size = skin.Working().size();
    // Empty bounds leave the position alone and only size and shape the window.
    if (!bounds.isEmpty()) {
        QPoint position = bounds.topLeft();
        if (centre)
            position += QPoint((bounds.width() - size.width()) / 2, (bounds.height() - size.height()) / 2);
        const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->geometry();
            // Keeps the right and bottom edges on screen. Example: x 1500 on a screen whose right
            // is 1919, with an 800 wide picture, becomes 1120. The max with 0 below then wins over
            // this.
            position.setX(std::min(position.x(), area.right() + 1 - size.width()));
            position.setY(std::min(position.y(), area.bottom() + 1 - size.height()));
        }
        owner->move(std::max(position.x(), 0), std::max(position.y(), 0));
    }
    // As large as its picture, and no other size: tiling window managers
    // (sway, i3) float such a window instead of stretching it.
    owner->setFixedSize(size);

    std::optional<QRegion> shape;
    if (!skin.MaskPath().isEmpty())
        shape = BuildMaskRegion(skin.MaskPath(), maskKey);
    if (skin.TransparentColor()) {
        const QPoint imagePos = skin.Image() ? skin.Image()->pos() : QPoint();
        // The keyed region is in picture coordinates, so it is moved by the image control's
        // position within the window.
        const QRegion keyed = KeyedOutRegion(skin.Working(), *skin.TransparentColor()).translated(imagePos);
        // With both a mask and a key colour, only pixels kept by both stay visible.
        shape = shape ? shape->intersected(keyed) : keyed;
    }
    if (shape)
        owner->setMask(*shape);
    else
        owner->clearMask();
    owner->update();
    return true;
}

TSkinButton* TSkin::Find(const QString& name)
{
    // Returns the first control of that name, in skin-file order.
    for (const auto& button : buttons_) {
        if (button->name == name)
            return button.get();
    }
    return nullptr;
}

const TSkinButton* TSkin::FindButton(const QString& name) const
{
    // Only the lookup goes through the non-const Find; nothing is changed.
    return const_cast<TSkin*>(this)->Find(name);
}

TSkinButton* TSkin::Mutable(const TSkinButton* control)
{
    // Returns null for a pointer this skin does not own, so callers reject controls from another
    // skin.
    for (const auto& button : buttons_) {
        if (button.get() == control)
            return button.get();
    }
    return nullptr;
}

} // namespace j460
