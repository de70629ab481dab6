#pragma once

#include "platform/hid/HidEndpoint.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace j460::sim {

class Keyboard;

// Presents the keyboard to the kernel through its user-space HID driver
// (/dev/uhid): each of the two interfaces becomes a HID device of its own
// with the same report descriptor, ids, version and name, so that the
// kernel parses the descriptors, routes the reports and makes the hidraw
// nodes a real keyboard gets. Unplugging destroys both devices; plugging in
// again creates new ones.
class UhidServer final : public QObject, private platform::HidEndpoint::Listener
{
    Q_OBJECT

public:
    explicit UhidServer(Keyboard& keyboard, QObject* parent = nullptr);
    ~UhidServer() override;

    // Opens /dev/uhid once per interface and creates the devices if the
    // keyboard is plugged in; false with a one-line reason otherwise.
    bool Open(QString* error);

private:
    class Interface;

    void Serve(Interface& interface);
    void InputReport(std::uint32_t deviceNumber, int interfaceIndex, const QByteArray& report) override;
    void StateChanged() override;

    Keyboard& keyboard_;
    std::vector<std::unique_ptr<Interface>> interfaces_;
    Interface* serving_ = nullptr; // whose request is being answered
};

} // namespace j460::sim
