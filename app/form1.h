#pragma once

#include <giomm/menu.h>
#include <giomm/simpleaction.h>
#include <gtkmm/applicationwindow.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/headerbar.h>
#include <gtkmm/popovermenubar.h>

#include <array>
#include <functional>
#include <map>
#include <memory>

#include "app/download_panel.h"
#include "app/layouts.h"
#include "app/pane.h"
#include "app/single_instance.h"
#include "controls/address_box.h"
#include "controls/browser_control.h"
#include "controls/dialog_frame.h"
#include "controls/pictures.h"
#include "controls/twip_canvas.h"
#include "engine/browser.h"
#include "engine/rules/address.h"

class Form2;
class Form3;
class Form4;
class Form5;
class Form6;
class Form7;
struct Backdrop;

// The picture each image control shows. The controls are not numbered as the
// pictures are: Image1 shows "Imagen3", and Image3 "Imagen2".
struct Form1Pictures {
  // control                           picture
  static constexpr const char* Image1 = "imagen3.jpg";
  static constexpr const char* Image2 = "imagen1.jpg";
  static constexpr const char* Image3 = "imagen2.jpg";
  static constexpr const char* Image4 = "imagen4.jpg";
  static constexpr const char* Image5 = "titulo3.gif";
  static constexpr const char* Image6 = "titulo2.gif";
  static constexpr const char* Image7 = "titulo1.gif";
  // What the window shows at start, in the order it asks for them: the
  // buttons' faces, the banner and the background.
  static constexpr std::array<const char*, 6> kAtStart = {"back.jpg", "forward.jpg", "refresh.jpg",
                                                          "stop.jpg", Image7,        Image4};
};

// The main window: two browser panes, the title banners and background
// pictures behind them, and the menu bar that reaches every other window.
class Form1 : public Gtk::ApplicationWindow {
 public:
  using BrowserFactory = std::function<std::unique_ptr<engine::Browser>()>;

  // Creates the window with its controls and runs its load step, which
  // starts both panes on the start address (another one only for tests and
  // benchmarks that must stay on this machine).
  explicit Form1(const BrowserFactory& make_browser, const Glib::ustring& start_address = engine::kStartAddress);
  ~Form1() override;

  // Controls, top of the stacking order first; captions and pictures here,
  // positions, initial states and tab order in the definition table.
  PictureButton Command6{"stop.jpg"};
  PictureButton Command5{"refresh.jpg"};
  PictureButton Command4{"forward.jpg"};
  PictureButton Command3{"back.jpg"};
  Gtk::Button Command1{"Ir"};
  AddressBox Text1;
  BrowserControl<engine::Browser> WebBrowser1;
  BrowserControl<engine::Browser> WebBrowser2;
  AddressBox Text2;
  Gtk::Button Command2{"Ir"};
  PictureButton Command7{"back.jpg"};
  PictureButton Command8{"forward.jpg"};
  PictureButton Command9{"refresh.jpg"};
  PictureButton Command10{"stop.jpg"};
  ImageControl Image7{Form1Pictures::Image7};
  ImageControl Image6{Form1Pictures::Image6};
  ImageControl Image5{Form1Pictures::Image5};
  ImageControl Image3{Form1Pictures::Image3};
  ImageControl Image2{Form1Pictures::Image2};
  ImageControl Image1{Form1Pictures::Image1};
  ImageControl Image4{Form1Pictures::Image4};

  // The client area below the menu bar; it carries the window's background colour.
  TwipCanvas& client() { return client_; }

  // A menu entry's command, by its name ("MENU_DOS"); checkable entries hold
  // their check mark as a boolean state.
  Glib::RefPtr<Gio::SimpleAction> menu(const std::string& name) const { return menu_actions_.at(name); }
  bool checked(const std::string& name) const;
  Glib::RefPtr<Gio::MenuModel> menu_bar_model() const { return menu_bar_model_; }

  // The open dialogs, or nullptr.
  Form2* picture_dialog() const;
  Form3* colour_dialog() const;
  Form4* history_dialog() const;
  Form5* title_dialog() const;
  Form6* about_dialog() const;
  Form7* credits_dialog() const;

 private:
  void Form_Load(const Glib::ustring& start_address);
  void build_menu_bar();
  void apply_layout(const LayoutColumn& column);
  void show_questions_in_sight();
  static bool user_is_in(const PageLayer& layer);
  static void name_for_assistive_technologies(Pane& pane, PageLayer& page, const std::string& number);
  void set_left_top(Gtk::Widget& control, double left, double top);
  Backdrop backdrop();
  bool on_close_request() override;

  void on_MENU_SALIR_click();
  void on_MENU_VER_click();
  void on_MENU_BORRAR_click();
  void on_MENU_IMAGEN_click();
  void on_MENU_COLOR_click();
  void on_MENU_TITULO_click();
  void on_MENU_NORMAL_click();
  void on_MENU_DOS_click();
  void on_MENU_ACERCA_click();
  void on_MENU_CREADO_click();

  struct MenuEntry;
  static const MenuEntry kMenu[];

  Gtk::HeaderBar title_bar_;
  Gtk::Box layout_{Gtk::Orientation::VERTICAL};
  Glib::RefPtr<Gio::Menu> menu_bar_model_ = Gio::Menu::create();
  Gtk::PopoverMenuBar menu_bar_{menu_bar_model_};
  TwipCanvas client_;
  std::map<std::string, Glib::RefPtr<Gio::SimpleAction>> menu_actions_;
  std::unique_ptr<Pane> pane1_;
  std::unique_ptr<Pane> pane2_;
  SingleInstance<Dialog<Form2>> form2_;
  SingleInstance<Dialog<Form3>> form3_;
  SingleInstance<Dialog<Form4>> form4_;
  SingleInstance<Dialog<Form5>> form5_;
  SingleInstance<Dialog<Form6>> form6_;
  SingleInstance<Dialog<Form7>> form7_;
  DownloadPanels downloads_;
};
