// SPDX-License-Identifier: GPL-3.0-or-later
// Opens each exported page in headless Chromium, once: axe-core finds no WCAG 2.2 A or AA
// violation in the light and the dark scheme, on a desktop and on a phone's width; nothing
// moves while the page loads; its icon is in the page; every contents link brings its
// question into view; folded questions are listed once; every alias leads to its question
// and every removed anchor to the contents; the contents stay in view on a desktop, are
// folded on a phone and are printed, sections set apart from their indented questions; the
// filter box keeps the questions holding what is typed, counts them aloud and clears on
// Escape, and without script the page is whole.
//   node check-pages.mjs PAGE.html... [--load-only PAGE.html...]
// Pages after --load-only, too large to check whole, are only loaded, for what moves.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const require = createRequire(import.meta.url);
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const split = process.argv.indexOf('--load-only');
const pages = process.argv.slice(2, split < 0 ? undefined : split);
const loadOnly = split < 0 ? [] : process.argv.slice(split + 1);
const failures = [];
let filtered = 0;
const fail = (page, what) => failures.push(`${page}: ${what}`);

const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Root in CI: Chromium's sandbox refuses to start as root.
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
});
const tab = await browser.newPage();
// The layout shifts of each load, as Lighthouse sums them, but for those after input.
await tab.evaluateOnNewDocument(() => {
    window.shifted = 0;
    new PerformanceObserver((list) => {
        for (const entry of list.getEntries())
            window.shifted += entry.hadRecentInput ? 0 : entry.value;
    }).observe({ type: 'layout-shift', buffered: true });
});

// Loads the page and says how far its layout moved while it did. A blank page first takes the
// window's new size, which a busy machine would otherwise give the page after its first frame.
async function loadShift(url) {
    await tab.goto('about:blank');
    await tab.goto(url, { waitUntil: 'load' });
    await settle();
    return tab.evaluate(() => window.shifted);
}

async function axeViolations() {
    await tab.evaluate(axeSource);
    return tab.evaluate(async () => {
        const result = await window.axe.run(document, {
            runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
        });
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    });
}

// What typing into the filter box must leave, per page: the word typed, how many questions
// stay, a text each of them holds, and sections that go.
const filterCases = {
    'cafe-faq-cp1252': [['CAFE', 1, 'Café', []], ['karte', 2, '', []]],
    'sections-faq': [['Mirror', 1, 'download', ['using-it', 'an-empty-section']]],
    // "What's new" lists the question too, but is no question.
    'changes-3-filter': [['remove', 1, 'remove', []]],
};

// What the filter box says, in the page's language, when count of total questions stay.
const countTexts = {
    en: (count, total) => `${count} of ${total} ${total === 1 ? 'question' : 'questions'} match`,
    de: (count, total) => `Treffer: ${count} von ${total} ${total === 1 ? 'Frage' : 'Fragen'}`,
    fr: (count, total) => `R\u00e9sultats\u00a0: ${count} sur ${total} ${total === 1 ? 'question' : 'questions'}`,
    es: (count, total) => `Resultados: ${count} de ${total} ${total === 1 ? 'pregunta' : 'preguntas'}`,
};

// Types into the filter box as a reader would, then checks what stays, what the count says
// and that Escape brings every question back.
async function checkFilter(page, url) {
    const name = page.replace(/^.*\//, '').replace(/(-(collapsed|commonmark|fr|es))?\.html$/, '');
    await tab.setJavaScriptEnabled(false);
    await tab.goto(url, { waitUntil: 'load' });
    const whole = await tab.evaluate(() => getComputedStyle(document.getElementById('filter_box')).display === 'none'
        && document.querySelectorAll('[hidden]:not(#filter_box)').length === 0);
    if (!whole)
        fail(page, 'without script the filter box shows or a question is hidden');
    await tab.setJavaScriptEnabled(true);
    for (const [word, count, text, goneParts] of filterCases[name] || []) {
        await tab.goto(url, { waitUntil: 'load' });
        // A reader folded every section in the contents before filtering.
        await tab.evaluate(() => document.querySelectorAll('nav li details').forEach((d) => { d.open = false; }));
        await tab.click('#filter_input');
        await tab.keyboard.type(word);
        const state = await tab.evaluate(() => {
            const questions = [...document.querySelectorAll('section:not(.part):not([aria-labelledby="latest-changes"])')];
            const shown = questions.filter((s) => s.offsetParent !== null);
            const contents = [...document.querySelectorAll('nav li')].filter((li) => li.offsetParent !== null);
            const listed = shown.map((s) => document.querySelector(`nav a[href="#${s.querySelector('h2,h3').id}"]`));
            return {
                unlisted: listed.filter((a) => a && !a.checkVisibility()).map((a) => a.getAttribute('href')),
                total: questions.length,
                shown: shown.map((s) => s.querySelector('h2,h3').textContent),
                contents: contents.length,
                parts: [...document.querySelectorAll('section.part')].filter((p) => p.hidden).map((p) => p.querySelector('h2').id),
                count: document.getElementById('filter_count').textContent,
                live: document.getElementById('filter_count').getAttribute('aria-live'),
                language: document.documentElement.lang.split('-')[0].toLowerCase(),
            };
        });
        const expected = (countTexts[state.language] || countTexts.en)(count, state.total);
        if (state.shown.length !== count || !state.shown.every((q) => q.includes(text)))
            fail(page, `filter "${word}" leaves ${JSON.stringify(state.shown)}`);
        if (state.count !== expected || state.live !== 'polite')
            fail(page, `filter "${word}" counts "${state.count}" (${state.live}), not "${expected}"`);
        if (state.unlisted.length !== 0)
            fail(page, `filter "${word}" leaves folded in the contents ${state.unlisted.join(' ')}`);
        if (JSON.stringify(state.parts) !== JSON.stringify(goneParts))
            fail(page, `filter "${word}" hides the sections ${JSON.stringify(state.parts)}`);
        await tab.keyboard.press('Escape');
        const back = await tab.evaluate(() => ({
            hidden: document.querySelectorAll('section[hidden], nav li[hidden]').length,
            value: document.getElementById('filter_input').value,
            count: document.getElementById('filter_count').textContent,
        }));
        if (back.hidden !== 0 || back.value !== '' || back.count !== '')
            fail(page, `Escape leaves the filter ${JSON.stringify(back)}`);
    }
    return (filterCases[name] || []).length;
}

// Whether the page's icon is in the page and shows: a data address, which no server can miss.
function pageIcon() {
    return tab.evaluate(() => {
        const link = document.querySelector('link[rel="icon"]');
        if (!link || !link.href.startsWith('data:image/'))
            return false;
        const image = new Image();
        image.src = link.href;
        return image.decode().then(() => image.naturalWidth === 16, () => false);
    });
}

// The contents on a desktop or in print: every section's entry set apart from its questions,
// which are indented under it, and on a desktop still in view at the end of the page.
async function checkContents(page, media) {
    const layout = await tab.evaluate(() => {
        const weight = (element) => Number(getComputedStyle(element).fontWeight);
        const groups = [...document.querySelectorAll('nav li')].filter((li) => li.querySelector('ol'));
        const flat = groups.filter((li) => {
            const section = li.querySelector('a');
            const question = li.querySelector(':scope ol a');
            return question.getBoundingClientRect().left <= section.getBoundingClientRect().left
                || weight(question) >= weight(section);
        });
        window.scrollTo(0, document.documentElement.scrollHeight);
        const nav = document.querySelector('nav').getBoundingClientRect();
        const stays = nav.bottom > 0 && nav.top < window.innerHeight;
        window.scrollTo(0, 0);
        return { flat: flat.map((li) => li.querySelector('a').getAttribute('href')), stays };
    });
    if (layout.flat.length !== 0)
        fail(page, `${media}: sections look like their questions in the contents: ${layout.flat.join(' ')}`);
    if (media === 'screen' && !layout.stays)
        fail(page, 'the contents leave the window at the end of the page');
}

// Lets the page handle the events a navigation queued (hashchange) and lay itself out.
function settle() {
    return tab.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// Whether the element with the id is shown in the window, and whether a folded answer
// that holds it is open.
function targetState(id) {
    return tab.evaluate((target) => {
        const element = document.getElementById(target);
        if (!element)
            return { found: false };
        const box = element.getBoundingClientRect();
        // The contents show on a desktop folded or not.
        const details = element.closest('details:not(.toc)');
        return {
            found: true,
            inView: box.bottom > 0 && box.top < window.innerHeight && box.height > 0,
            open: !details || details.open,
        };
    }, id);
}

for (const page of pages) {
    const url = pathToFileURL(page).href;
    for (const [scheme, width, height] of [['light', 1280, 800], ['dark', 1280, 800], ['light', 390, 844]]) {
        await tab.setViewport({ width, height });
        await tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        const shifted = await loadShift(url);
        if (shifted !== 0)
            fail(page, `the layout moves by ${shifted} while it loads (${scheme}, ${width} px)`);
        for (const violation of await axeViolations())
            fail(page, `axe (${scheme}, ${width} px): ${violation}`);
    }
    if (await tab.$('nav ol')) {
        // On a phone the contents are folded under their heading, which unfolds them.
        const shown = await tab.$eval('nav ol', (list) => list.checkVisibility());
        const heading = await tab.$('nav summary');
        await heading?.click();
        if (shown || !(await tab.$eval('nav ol', (list) => list.checkVisibility())))
            fail(page, `on a phone the contents are ${shown ? 'not folded' : 'not unfolded by their heading'}`);
    }
    await tab.setViewport({ width: 1280, height: 800 });
    await tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    if (!(await pageIcon()))
        fail(page, 'the page has no icon of its own that shows without a request');
    // Without contents beside them, the questions keep the middle of a wide window.
    const margins = await tab.evaluate(() => {
        const text = document.querySelector('main > h1').getBoundingClientRect();
        return document.querySelector('nav') ? [0, 0] : [text.left, document.documentElement.clientWidth - text.right];
    });
    // A scrollbar's gutter may stand on one side.
    if (Math.abs(margins[0] - margins[1]) > 16)
        fail(page, `the questions are off the middle of the window: ${margins.join(' and ')} px beside them`);

    // Each contents link, clicked as a reader would, from the top of a fresh page. Folded
    // questions are their own contents.
    await tab.goto(url, { waitUntil: 'load' });
    const links = await tab.$$eval('nav ol a', (as) => as.map((a) => a.getAttribute('href')));
    const questions = await tab.$$eval('section:not(.part):not([aria-labelledby="latest-changes"])', (s) => s.length);
    const parts = await tab.$$eval('section.part', (s) => s.length);
    const folded = await tab.$$eval('section > details', (d) => d.length);
    if (folded === 0 && links.length !== questions + parts)
        fail(page, `${links.length} contents links for ${questions} questions and ${parts} sections`);
    if (folded !== 0 && (links.length !== 0 || folded !== questions))
        fail(page, `${links.length} contents links and ${folded} folded answers for ${questions} questions`);
    for (let i = 0; i < links.length; ++i) {
        const id = decodeURIComponent(links[i].slice(1));
        await tab.evaluate(() => window.scrollTo(0, 0));
        const link = (await tab.$$('nav ol a'))[i];
        try {
            await link.click();
            await tab.waitForFunction((h) => decodeURIComponent(location.hash) === h, { timeout: 5000 }, `#${id}`);
        } catch (error) {
            fail(page, `contents link ${i + 1} (#${id}) cannot be followed: ${error.message}`);
            continue;
        }
        await settle();
        const state = await targetState(id);
        if (!state.found || !state.inView || !state.open)
            fail(page, `contents link ${i + 1} (#${id}) leaves its question ${JSON.stringify(state)}`);
    }

    if (await tab.$('#filter_box'))
        filtered += await checkFilter(page, url);

    if (await tab.$('nav ol')) {
        await checkContents(page, 'screen');
        // A printed FAQ keeps its list of questions.
        await tab.emulateMediaType('print');
        const printed = await tab.$$eval('nav ol', (lists) => lists.every((l) => l.getBoundingClientRect().height > 0));
        if (!printed)
            fail(page, 'the contents are not printed');
        await checkContents(page, 'print');
        await tab.emulateMediaType(null);
    }

    // Anchors published before: aliases lead to their question, removed ones to the contents.
    const older = await tab.$$eval('span[id]', (spans) =>
        spans.map((s) => ({ id: s.id, contents: s.closest('section') === null })));
    for (const { id, contents } of older) {
        await tab.goto(url, { waitUntil: 'load' });
        await tab.goto(`${url}#${encodeURIComponent(id)}`, { waitUntil: 'load' });
        await settle();
        const state = await targetState(id);
        if (!state.found || !state.inView || !state.open)
            fail(page, `#${id} (${contents ? 'removed' : 'alias'}) is not shown ${JSON.stringify(state)}`);
    }
}
// A slow processor, as a phone's, paints a large page several times before it has it all.
await tab.emulateCPUThrottling(6);
for (const page of loadOnly) {
    for (const width of [1280, 390]) {
        await tab.setViewport({ width, height: 800 });
        const shifted = await loadShift(pathToFileURL(page).href);
        if (shifted !== 0)
            fail(page, `the layout moves by ${shifted} while it loads (${width} px)`);
    }
}
await browser.close();

if (filtered === 0)
    fail('check-pages', 'no filter box was driven');
for (const failure of failures)
    console.error(failure);
console.log(`check-pages: ${pages.length} pages, ${filtered} filters typed, ${failures.length} failures`);
process.exit(failures.length === 0 ? 0 : 1);
