/*
 * Stores form and component properties and pushes them to the backend. Labels and timers add
 * themselves to their owner's lists on construction and remove themselves on destruction. Each
 * setter stores its value and calls Changed, which rebuilds the whole FormLook and hands it to the
 * peer only while the form is shown. Timers reach the backend through AttachedBackend, which
 * returns nullptr until the application adopts the form, so settings made before that touch no
 * backend until AddForm calls Update.
 */
#include "platform/ui/Form.h"

#include <algorithm>

#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"

namespace ui {

namespace {

template <typename T>
void Unregister(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

TForm::TForm() = default;
TForm::~TForm() = default;

// CurrentBackend may create the backend on this first use.
Backend* TForm::AttachedBackend() const {
  return application_ ? &application_->CurrentBackend() : nullptr;
}

void TForm::Changed() {
  if (peer_) peer_->Update(LookOf(*this));
}

void TForm::SetClientWidth(int width) {
  client_width_ = width;
  Changed();
}

void TForm::SetClientHeight(int height) {
  client_height_ = height;
  Changed();
}

void TForm::SetColor(TColor color) {
  color_ = color;
  Changed();
}

void TForm::SetCaption(std::u16string caption) {
  caption_ = std::move(caption);
  Changed();
}

TLabel::TLabel(TForm& owner) : owner_(owner) { owner_.labels_.push_back(this); }

TLabel::~TLabel() { Unregister(owner_.labels_, this); }

void TLabel::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  owner_.Changed();
}

void TLabel::SetCaption(std::u16string caption) {
  caption_ = std::move(caption);
  owner_.Changed();
}

void TLabel::SetFont(TFont font) {
  font_ = std::move(font);
  owner_.Changed();
}

TTimer::TTimer(TForm& owner) : owner_(owner) { owner_.timers_.push_back(this); }

TTimer::~TTimer() {
  // Disarms before leaving the list, so the backend keeps no timeout pointing at this destroyed
  // timer.
  if (Backend* backend = owner_.AttachedBackend()) backend->SetTimer(*this, false);
  Unregister(owner_.timers_, this);
}

void TTimer::SetEnabled(bool enabled) {
  // Setting the same value returns early, so it does not restart the period.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(unsigned interval) {
  if (interval == interval_) return;
  interval_ = interval;
  Update();
}

void TTimer::Update() {
  // Enabled with Interval 0 disarms, as does Enabled false.
  if (Backend* backend = owner_.AttachedBackend())
    backend->SetTimer(*this, enabled_ && interval_ > 0);
}

FormLook LookOf(const TForm& form) {
  FormLook look{
      form.ClientWidth(), form.ClientHeight(), form.Color(), rtl::Utf16ToUtf8(form.Caption()), {}};
  // Labels go in construction order, so label i matches the peer's i-th box.
  for (const TLabel* label : form.Labels())
    look.Labels.push_back({label->Left(), label->Top(), label->Width(), label->Height(),
                           rtl::Utf16ToUtf8(label->Caption()), label->Font().Height,
                           label->Font().Bold});
  return look;
}

}  // namespace ui
