#!/usr/bin/env python3
"""Writes the title's front-end screens into assets/templates/front_end.json, and the
leaderboard's row into assets/templates/leaderboard_row.json.

The screens are many small rectangles; writing them by hand invites typos in the
references, so they are put together here. The JSON is committed, so a build never needs
this script. Sizes are for the 1080 x 1920 portrait canvas; everything the player touches
keeps 60 px or more from the screen's edges.

    python3 tools/gen_front_end.py
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = os.path.join(HERE, "..", "assets", "templates")

UI_FONT = "asset:fonts/quicksand-bold.ttf"
TITLE_FONT = "asset:fonts/cherrybomb.otf"
INK = [0.16, 0.12, 0.24, 1]
CREAM = [1.0, 0.97, 0.9, 1]
VEIL = [0.05, 0.03, 0.1, 0.72]
WHITE = [1, 1, 1, 1]


def rect(pos=(0, 0), size=(0, 0), anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {
        "anchorMin": list(anchor_min),
        "anchorMax": list(anchor_max if anchor_max is not None else anchor_min),
        "pivot": list(pivot),
        "anchoredPosition": list(pos),
        "sizeDelta": list(size),
    }


def stretch(inset=0):
    return rect(size=(-2 * inset, -2 * inset), anchor_min=(0, 0), anchor_max=(1, 1))


def obj(name, rect_, components=(), children=(), active=True):
    o = {"name": name, "rect": rect_, "components": list(components), "children": list(children)}
    if not active:
        o["active"] = False
    return o


def image(color=WHITE, sprite=None, raycast=False):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = "asset:sprites/" + sprite
    return {"type": "Image", "fields": fields}


def text(value, size, align="MiddleCenter", color=INK, font=UI_FONT, overflow="Wrap"):
    return {
        "type": "Text",
        "fields": {
            "text": value,
            "fontSize": size,
            "alignment": align,
            "horizontalOverflow": overflow,
            "raycastTarget": False,
            "color": color,
            "font": font,
        },
    }


def label(name, rect_, value, size, **kw):
    return obj(name, rect_, [text(value, size, **kw)])


def card(name, rect_, children, raycast=True, outline=12):
    """A cream card with a thick dark outline: an ink rectangle with a cream one inside."""
    fill = obj("Fill", stretch(outline), [image(CREAM)])
    return obj(name, rect_, [image(INK, raycast=raycast)], [fill] + list(children))


def button(name, rect_, caption, colour, size=56):
    ink = INK if colour == "yellow" else WHITE  # white on yellow is hard to read
    return obj(
        name,
        rect_,
        [image(sprite="button_%s_normal.png" % colour, raycast=True), {"type": "Button"}],
        [label("Caption", rect((0, 8), (-40, -30), (0, 0), (1, 1)), caption, size, color=ink,
               overflow="Overflow")],
    )


def input_field(path, rect_, placeholder, password=False):
    """`path` is the field's place in the template, which its references name."""
    name = path.rsplit("/", 1)[-1]
    return obj(
        name,
        rect_,
        [
            image(INK, raycast=True),
            {
                "type": "InputField",
                "fields": {
                    "textComponent": "@%s/Text:Text" % path,
                    "placeholder": "@%s/Placeholder:Text" % path,
                    "contentType": "Password" if password else "Standard",
                    "caretWidth": 5,
                },
            },
        ],
        [
            obj("Fill", stretch(8), [image(WHITE)]),
            label("Placeholder", stretch(30), placeholder, 52, align="MiddleLeft",
                  color=[0.55, 0.53, 0.62, 1], overflow="Overflow"),
            label("Text", stretch(30), "", 52, align="MiddleLeft", overflow="Overflow"),
        ],
    )


def panel(name, component, panel_id, content, fields=None):
    """A panel: its object spans the screen and stays on; `Container` is what opens."""
    f = {"id": panel_id, "container": "@%s/Container:RectTransform" % name}
    f.update(fields or {})
    return obj(name, stretch(), [{"type": component, "fields": f}], [content])


def loading():
    veil = obj("Container", stretch(), [image(VEIL, raycast=True)], [
        label("Message", rect((0, 0), (900, 200)), "Connecting\u2026", 80, color=WHITE),
    ])
    return panel("Loading", "LoadingMenu", "loading", veil)


def auth():
    p = "@Auth/Container/Card/"
    top = 620
    children = [
        label("Title", rect((0, top - 120), (840, 150)), "Sign in", 104, font=TITLE_FONT),
        label("User Name Label", rect((-10, top - 260), (820, 64)), "User name", 46, align="MiddleLeft"),
        input_field(p[1:] + "User Name", rect((0, top - 360), (840, 130)), "User name"),
        label("Password Label", rect((-10, top - 490), (820, 64)), "Password", 46, align="MiddleLeft"),
        input_field(p[1:] + "Password", rect((0, top - 590), (840, 130)), "Password", password=True),
        button("Sign In", rect((0, top - 770), (720, 160)), "Sign in", "green", 60),
        button("Sign Up", rect((0, top - 950), (720, 160)), "Sign up", "blue", 60),
        button("Guest", rect((0, top - 1130), (720, 160)), "Play as guest", "yellow", 60),
    ]
    screen = obj("Container", stretch(), [image([0.36, 0.68, 0.93, 1], raycast=True)], [
        card("Card", rect((0, 0), (960, 1360)), children),
    ])
    return panel("Auth", "AuthenticationMenu", "auth", screen, {
        "usernameInput": p + "User Name:InputField",
        "passwordInput": p + "Password:InputField",
        "signinButton": p + "Sign In:Button",
        "signupButton": p + "Sign Up:Button",
        "anonymousButton": p + "Guest:Button",
    })


def error():
    p = "@Error/Container/Dialog/"
    dialog = card("Dialog", rect((0, 0), (900, 720)), [
        label("Message", rect((0, 110), (780, 400)), "Something went wrong.", 50),
        button("Action", rect((0, -230), (480, 160)), "OK", "green", 60),
    ])
    veil = obj("Container", stretch(), [image(VEIL, raycast=True)], [dialog])
    return panel("Error", "ErrorMenu", "error", veil, {
        "errorText": p + "Message:Text",
        "buttonText": p + "Action/Caption:Text",
        "actionButton": p + "Action:Button",
    })


def main_menu():
    p = "@Main/Container/"
    bar = card("Container", rect((0, -730), (960, 330), (0.5, 1), (0.5, 1), (0.5, 1)), [
        label("Signed In As", rect((0, 110), (880, 56)), "Signed in as", 42),
        label("Name", rect((0, 40), (880, 80)), "", 64, overflow="Overflow"),
        button("Leaderboard", rect((-225, -85), (420, 140)), "Leaderboard", "blue", 48),
        button("Log Out", rect((225, -85), (420, 140)), "Log out", "red", 48),
    ])
    return panel("Main", "MainMenu", "main", bar, {
        "nameText": p + "Name:Text",
        "logoutButton": p + "Log Out:Button",
        "leaderboardsButton": p + "Leaderboard:Button",
    })


ROW_HEIGHT = 96


def leaderboard_row():
    """One row: rank, name and best score on a flat full-width button."""
    return obj(
        "Row",
        rect(size=(900, ROW_HEIGHT)),
        [
            image([1.0, 0.91, 0.7, 1], raycast=True),
            {"type": "Button"},
            {"type": "LayoutElement", "fields": {"preferredHeight": ROW_HEIGHT}},
            {"type": "LeaderboardsPlayerItem", "fields": {
                "rankText": "@Rank:Text", "nameText": "@Name:Text", "scoreText": "@Score:Text",
                "selectButton": "@:Button"}},
        ],
        [
            label("Rank", rect((20, 0), (110, 0), (0, 0), (0, 1), (0, 0.5)), "", 44, overflow="Overflow"),
            label("Name", rect((150, 0), (470, 0), (0, 0), (0, 1), (0, 0.5)), "", 44, align="MiddleLeft",
                  overflow="Overflow"),
            label("Score", rect((-24, 0), (230, 0), (1, 0), (1, 1), (1, 0.5)), "", 44, align="MiddleRight",
                  overflow="Overflow"),
        ],
    )


def leaderboards():
    p = "@Leaderboards/Container/Dialog/"
    header = obj("Header", rect((0, 640), (900, 70)), [], [
        label("Rank", rect((20, 0), (110, 0), (0, 0), (0, 1), (0, 0.5)), "#", 42),
        label("Name", rect((150, 0), (470, 0), (0, 0), (0, 1), (0, 0.5)), "Name", 42, align="MiddleLeft"),
        label("Score", rect((-24, 0), (230, 0), (1, 0), (1, 1), (1, 0.5)), "Score", 42, align="MiddleRight"),
    ])
    content = obj("Content", rect(size=(0, 0), anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1)), [
        {"type": "VerticalLayoutGroup", "fields": {"spacing": 8, "childForceExpandHeight": False}},
        {"type": "ContentSizeFitter", "fields": {"verticalFit": "PreferredSize"}},
    ])
    view = obj("Scroll View", rect((0, 60), (900, 1060)), [
        image([0.93, 0.88, 0.78, 1], raycast=True),
        {"type": "ScrollRect", "fields": {
            "content": p + "Scroll View/Viewport/Content:RectTransform",
            "viewport": p + "Scroll View/Viewport:RectTransform",
            "horizontal": False}},
    ], [obj("Viewport", stretch(), [{"type": "RectMask2D"}], [content])])
    close = obj("Close", rect((410, 770), (130, 130)), [
        image(sprite="button_round_yellow_normal.png", raycast=True), {"type": "Button"}], [
        label("Caption", rect((0, 6), (0, 0), (0, 0), (1, 1)), "\u00d7", 90, overflow="Overflow"),
    ])
    dialog = card("Dialog", rect((0, 0), (980, 1700)), [
        label("Title", rect((-40, 770), (700, 130)), "Leaderboard", 90, font=TITLE_FONT),
        close,
        header,
        view,
        button("Previous", rect((-300, -560), (220, 130)), "<", "blue", 72),
        label("Page", rect((0, -560), (300, 110)), "-", 60, overflow="Overflow"),
        button("Next", rect((300, -560), (220, 130)), ">", "blue", 72),
        button("Add Score", rect((390, -785), (150, 80)), "+10", "green", 38),
    ])
    veil = obj("Container", stretch(), [image(VEIL, raycast=True)], [dialog])
    return panel("Leaderboards", "LeaderboardsMenu", "leaderboards", veil, {
        "playersPerPage": 25,
        "playerItemPrefab": "template:templates/leaderboard_row.json",
        "playersContainer": p + "Scroll View/Viewport/Content:RectTransform",
        "pageText": p + "Page:Text",
        "nextButton": p + "Next:Button",
        "prevButton": p + "Previous:Button",
        "closeButton": p + "Close:Button",
        "addScoreButton": p + "Add Score:Button",
        "leaderBoardID": "Dravolen_Leaderboard",
    })


def front_end():
    return obj("Front End", stretch(), [], [main_menu(), leaderboards(), auth(), loading(), error()])


def write(name, tree):
    with open(os.path.join(TEMPLATES, name), "w", encoding="utf-8") as f:
        json.dump(tree, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write("front_end.json", front_end())
    write("leaderboard_row.json", leaderboard_row())


if __name__ == "__main__":
    main()
