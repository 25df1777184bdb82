#pragma once
#include "core/CameraAccess.h"
#include "ui/NativeViews.h"

#include <QImage>
#include <memory>

// The mirror's picture of the camera: black until the first frame, and for good when there is no
// camera, when it cannot be opened (another program holds it) or when it goes away while shown.
// Frames come mirrored from the camera's stream; each is drawn to fill the surface (cut to its
// aspect), inside rounded corners.
//
// Each preview opens the camera once, when it is made; stop() (called when the view leaves) drops
// the stream, which stops the camera without waiting for it. Frames reach the main thread as events
// of the preview, so a preview that goes first receives none.
class CameraPreview : public qui::CameraSurface {
public:
    static constexpr double cornerRadius = 14;

    explicit CameraPreview(Camera& camera, QWidget* parent = nullptr);
    ~CameraPreview() override;
    void stop() override;

    // The last frame shown; null while the surface is black.
    const QImage& frame() const { return frame_; }
    // Shows a frame; an empty one is black. Ignored once the preview has stopped.
    void present(const CameraFrame& frame);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::unique_ptr<CameraStream> stream_;
    QImage frame_;
};
