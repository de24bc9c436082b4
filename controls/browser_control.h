#pragma once

#include <gtkmm/widget.h>

#include <memory>

#include "controls/page_layer.h"
#include "controls/twip_canvas.h"

// The control that shows a pane's page: it owns the web engine's browser and
// places the browser's widget, in the layer that holds the page's questions,
// on the canvas that holds it, like every other control. Left, Top, Width and
// Height read and move it edge by edge, at once; what the browser does is
// reached through -> and *.
template <class Browser>
class BrowserControl {
 public:
  explicit BrowserControl(std::unique_ptr<Browser> browser)
      : browser_(std::move(browser)), layer_(std::make_unique<PageLayer>(browser_->widget())) {}
  // The browser goes first: the questions it still shows come off the layer.
  ~BrowserControl() { browser_.reset(); }

  Browser& operator*() const { return *browser_; }
  Browser* operator->() const { return browser_.get(); }
  Browser* get() const { return browser_.get(); }
  // What the canvas places: the page with its questions.
  PageLayer& widget() const { return *layer_; }

  float Left() const { return static_cast<float>(placement().Left); }
  float Top() const { return static_cast<float>(placement().Top); }
  float Width() const { return static_cast<float>(placement().Width); }
  float Height() const { return static_cast<float>(placement().Height); }
  void set_Left(float value) { place(&TwipRect::Left, value); }
  void set_Top(float value) { place(&TwipRect::Top, value); }
  void set_Width(float value) { place(&TwipRect::Width, value); }
  void set_Height(float value) { place(&TwipRect::Height, value); }
  TwipRect placement() const { return canvas().placement(widget()); }

 private:
  // The canvas the widget was added to.
  TwipCanvas& canvas() const { return dynamic_cast<TwipCanvas&>(*widget().get_parent()); }

  void place(double TwipRect::*edge, float value) {
    auto rect = placement();
    rect.*edge = value;
    canvas().move(widget(), rect);
  }

  std::unique_ptr<Browser> browser_;
  std::unique_ptr<PageLayer> layer_;
};
