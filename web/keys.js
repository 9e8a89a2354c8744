'use strict';
// Keys for the emulated PC: the physical keyboard while the screen has the focus, and on a
// touch screen a bar of the keys the shell uses plus a button that brings up the
// on-screen keyboard for typing commands. Each press reaches `keys.press` as the module
// takes it: the key's name and code, the one character it types (0 for a named key) and
// the modifiers (1 Shift, 2 Ctrl, 4 Alt).

const keys = (() => {
  const typing = document.getElementById('typing');
  const bar = document.getElementById('keys');
  let deliver = () => {};

  const named = key => ({ key, code: key, character: 0, modifiers: 0 });
  const typed = text => [...text].map(character =>
    ({ key: character, code: '', character: character.codePointAt(0), modifiers: 0 }));

  function fromEvent(event) {
    const characters = [...event.key];
    return {
      key: event.key,
      code: event.code,
      character: characters.length === 1 ? event.key.codePointAt(0) : 0,
      modifiers: (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0),
    };
  }

  // Keys the browser keeps: its own combinations with Ctrl, Alt or the system key (other
  // than Ctrl-C, which is Ctrl-Break), and F11 and F12, which the program has no use for.
  function browserKeeps(event) {
    if (event.key === 'F11' || event.key === 'F12' || event.metaKey) return true;
    if (event.ctrlKey && (event.code === 'KeyC' || event.key === 'Cancel')) return false;
    return event.ctrlKey || event.altKey;
  }

  function keyDown(event) {
    if (!browserKeeps(event)) event.preventDefault();
    deliver(fromEvent(event));
  }

  screen.room.addEventListener('keydown', keyDown);

  // The on-screen keyboard types into a hidden field: named keys come as key presses,
  // characters as the text they insert (phones report "Unidentified" keys while typing).
  typing.addEventListener('keydown', event => {
    const character = [...event.key].length === 1 && !event.ctrlKey && !event.altKey;
    if (event.isComposing || event.key === 'Unidentified' || event.key === 'Process' || character) return;
    keyDown(event);
  });
  typing.addEventListener('input', event => {
    if (event.isComposing) return;
    if (event.inputType === 'deleteContentBackward') deliver(named('Backspace'));
    else if (event.inputType === 'insertLineBreak') deliver(named('Enter'));
    else if (event.data) typed(event.data).forEach(press => deliver(press));
    typing.value = '';
  });
  typing.addEventListener('compositionend', event => {
    if (event.data) typed(event.data).forEach(press => deliver(press));
    typing.value = '';
  });

  for (const button of bar.querySelectorAll('button')) {
    // The focus stays where it is, so that the on-screen keyboard stays up.
    button.addEventListener('mousedown', event => event.preventDefault());
    button.addEventListener('click', () => {
      if (button.dataset.key) deliver(named(button.dataset.key));
      else if (document.activeElement === typing) typing.blur();
      else typing.focus();
    });
  }

  const touchScreen = () => navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  function showBar() {
    bar.hidden = false;
    screen.fit();
  }
  if (touchScreen()) showBar();
  window.addEventListener('touchstart', () => { if (bar.hidden) showBar(); }, { once: true, passive: true });

  return {
    named, typed,
    onPress: handler => { deliver = handler; },
    // Where typing goes after a button of the page was used.
    focus: () => (document.activeElement === typing ? typing : screen.room).focus(),
  };
})();
