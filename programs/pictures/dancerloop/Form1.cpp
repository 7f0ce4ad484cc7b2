#include "Form1.h"

namespace dancerloop {

using namespace shell;

Form1::Form1() : Form("Form1")
{
    design(4680, 3195).caption("Form1");
    Picture1.design(120, 240, 2895, 2175);

    onLoad = [this] { Form_Load(); };
    onClick = [this] { Form_Click(); };
}

void Form1::Form_Load()
{
    Frames[0] = LoadPicture(App::Path() + "\\Cpp1.bmp");
    Frames[1] = LoadPicture(App::Path() + "\\Cpp2.bmp");
    Frames[2] = LoadPicture(App::Path() + "\\Cpp3.bmp");
    setCaption("Танцующий C++");
    show();
}

void Form1::Form_Click()
{
    for (Integer i = 1; i <= 100; ++i) {
        const int k = int(Mod(i, 3));
        const float W = Picture1.width();
        const float H = Picture1.height();
        Picture1.paintPicture(Frames[k], 0, 0, W, H);
        // The delay: 200,000 additions, each really made (the counter lives in memory), and
        // nothing else; no event is handled meanwhile.
        volatile double counter = 0;
        while (!(counter > 100))
            counter = counter + 0.0005;
    }
}

} // namespace dancerloop
